#include "foundation/FileAccessor.h"

#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace glyphora {

// The empty path would otherwise become the working folder.
fs::path FileAccessor::accessKey(const fs::path& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    fs::path absolute = path.is_absolute() ? path : fs::absolute(path, error);
    if (error)
        return {};
    // ".." stays: collapsing it without the file system could name another file.
    fs::path key;
    for (const auto& part : absolute) {
        if (part.empty() || part == ".")
            continue;
        key /= part;
    }
    return key;
}

FileAccessor::FileAccessor(std::shared_ptr<FileAccessBackend> backend) : backend_(std::move(backend)) {}

const std::shared_ptr<FileAccessor>& FileAccessor::shared()
{
    static const std::shared_ptr<FileAccessor> instance = std::make_shared<FileAccessor>();
    return instance;
}

bool FileAccessor::startAccessing(const fs::path& path, FileAccessScope scope)
{
    fs::path key = accessKey(path);
    if (key.empty())
        return false;
    int64_t count = accessGuard_.withLock([&](auto& counter) { return counter.incrementAccessCount(key); });
    // Someone else already opened it; their start answered for this path.
    if (count != 1)
        return true;
    bool granted = false;
    try {
        granted = backend_->startAccessing(key, scope);
    } catch (...) {
        accessGuard_.withLock([&](auto& counter) { return counter.decrementAccessCount(key); });
        throw;
    }
    if (granted)
        return true;
    accessGuard_.withLock([&](auto& counter) { return counter.decrementAccessCount(key); });
    return false;
}

void FileAccessor::stopAccessing(const fs::path& path)
{
    fs::path key = accessKey(path);
    if (key.empty())
        return;
    int64_t remaining = accessGuard_.withLock([&](auto& counter) { return counter.decrementAccessCount(key); });
    if (remaining == 0)
        backend_->stopAccessing(key);
}

std::vector<fs::path> FileAccessor::markAccessed(const std::vector<fs::path>& paths)
{
    std::vector<fs::path> keys;
    keys.reserve(paths.size());
    for (const auto& path : paths)
        keys.push_back(accessKey(path));

    std::vector<fs::path> firstHeld;
    accessGuard_.withLock([&](auto& counter) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!keys[i].empty() && counter.incrementAccessCount(keys[i]) == 1)
                firstHeld.push_back(paths[i]);
        }
    });
    return firstHeld;
}

bool FileAccessor::markAccessed(const fs::path& path)
{
    fs::path key = accessKey(path);
    if (key.empty())
        return false;
    return accessGuard_.withLock([&](auto& counter) { return counter.incrementAccessCount(key) == 1; });
}

void FileAccessor::stopAccessing(const std::vector<fs::path>& paths)
{
    std::vector<fs::path> keys;
    keys.reserve(paths.size());
    for (const auto& path : paths)
        keys.push_back(accessKey(path));

    std::vector<fs::path> released;
    accessGuard_.withLock([&](auto& counter) {
        for (const auto& key : keys) {
            if (!key.empty() && counter.decrementAccessCount(key) == 0)
                released.push_back(key);
        }
    });
    for (const auto& key : released)
        backend_->stopAccessing(key);
}

void FileAccessor::stopAccessingUnheld(const std::vector<fs::path>& paths)
{
    std::vector<fs::path> keys;
    keys.reserve(paths.size());
    for (const auto& path : paths)
        keys.push_back(accessKey(path));

    std::vector<fs::path> unheld;
    accessGuard_.withLock([&](auto& counter) {
        for (const auto& key : keys) {
            if (!key.empty() && counter.count(key) < 1)
                unheld.push_back(key);
        }
    });
    for (const auto& key : unheld)
        backend_->stopAccessing(key);
}

std::size_t FileAccessor::accessedCount()
{
    return accessGuard_.withLock([](auto& counter) { return counter.refs.size(); });
}

int64_t FileAccessor::holderCount(const fs::path& path)
{
    fs::path key = accessKey(path);
    if (key.empty())
        return 0;
    return accessGuard_.withLock([&](auto& counter) { return counter.count(key); });
}

} // namespace glyphora
