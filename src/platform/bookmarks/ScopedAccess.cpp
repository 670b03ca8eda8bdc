#include "platform/bookmarks/ScopedAccess.h"

#include "foundation/FileAccessor.h"

namespace fs = std::filesystem;

namespace glyphora {

bool ScopedAccess::startAccessing(const fs::path& path, FileAccessScope)
{
    fs::path key = FileAccessor::accessKey(path);
    if (key.empty())
        return false;
    counts_.withLock([&](auto& counter) { return counter.incrementAccessCount(key); });
    return true;
}

void ScopedAccess::stopAccessing(const fs::path& path)
{
    fs::path key = FileAccessor::accessKey(path);
    if (key.empty())
        return;
    counts_.withLock([&](auto& counter) { return counter.decrementAccessCount(key); });
}

std::int64_t ScopedAccess::accessCount(const fs::path& path)
{
    fs::path key = FileAccessor::accessKey(path);
    if (key.empty())
        return 0;
    return counts_.withLock([&](auto& counter) { return counter.count(key); });
}

std::size_t ScopedAccess::openCount()
{
    return counts_.withLock([](auto& counter) { return counter.refs.size(); });
}

} // namespace glyphora
