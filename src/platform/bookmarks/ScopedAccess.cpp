#include "platform/bookmarks/ScopedAccess.h"

#include <system_error>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

// "/a/./b/" and "/a/b" are one item; ".." stays, since collapsing it without
// the file system could name another item.
fs::path countKey(const fs::path& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    fs::path absolute = path.is_absolute() ? path : fs::absolute(path, error);
    if (error)
        return {};
    fs::path key;
    for (const auto& part : absolute) {
        if (part.empty() || part == ".")
            continue;
        key /= part;
    }
    return key;
}

} // namespace

bool ScopedAccess::startAccessing(const fs::path& path, FileAccessScope)
{
    fs::path key = countKey(path);
    if (key.empty())
        return false;
    counts_.withLock([&](auto& counter) { return counter.incrementAccessCount(key); });
    return true;
}

void ScopedAccess::stopAccessing(const fs::path& path)
{
    fs::path key = countKey(path);
    if (key.empty())
        return;
    counts_.withLock([&](auto& counter) { return counter.decrementAccessCount(key); });
}

std::int64_t ScopedAccess::accessCount(const fs::path& path)
{
    fs::path key = countKey(path);
    if (key.empty())
        return 0;
    return counts_.withLock([&](auto& counter) { return counter.count(key); });
}

std::size_t ScopedAccess::openCount()
{
    return counts_.withLock([](auto& counter) { return counter.refs.size(); });
}

} // namespace glyphora
