#include "foundation/FileAccessBackend.h"

#include <unistd.h>

namespace glyphora {

bool SystemFileAccessBackend::startAccessing(const std::filesystem::path& path, FileAccessScope scope)
{
    if (path.empty())
        return false;
    int mode = scope == FileAccessScope::readWrite ? (R_OK | W_OK) : R_OK;
    return ::access(path.c_str(), mode) == 0;
}

void SystemFileAccessBackend::stopAccessing(const std::filesystem::path&) {}

} // namespace glyphora
