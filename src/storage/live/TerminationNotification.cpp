#include "storage/live/TerminationNotification.h"

#include "foundation/Locks.h"

namespace glyphora {

namespace {

MutexProtected<std::string>& storedName()
{
    static MutexProtected<std::string> name;
    return name;
}

} // namespace

std::string terminationNotificationName() { return storedName().value(); }

void setTerminationNotificationName(std::string name) { storedName().setValue(std::move(name)); }

} // namespace glyphora
