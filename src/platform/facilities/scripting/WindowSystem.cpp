#include "platform/facilities/scripting/WindowSystem.h"

#include <mutex>

namespace glyphora::windowsystem {

namespace {

std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

std::string& stored()
{
    static std::string value;
    return value;
}

} // namespace

void setName(std::string name)
{
    std::lock_guard guard(lock());
    stored() = std::move(name);
}

std::string name()
{
    std::lock_guard guard(lock());
    return stored();
}

bool isX11() { return name() == "xcb"; }

} // namespace glyphora::windowsystem
