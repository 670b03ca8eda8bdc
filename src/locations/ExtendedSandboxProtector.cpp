#include "locations/ExtendedSandboxProtector.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <mutex>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

// Holds a ReadWriteLock for one scope.
class Hold {
public:
    Hold(ReadWriteLock& lock, bool writing) : lock_(lock)
    {
        if (writing)
            lock_.writeLock();
        else
            lock_.readLock();
    }
    ~Hold() { lock_.unlock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    ReadWriteLock& lock_;
};

std::mutex sharedMutex;
std::shared_ptr<ExtendedSandboxProtector> sharedInstance;

} // namespace

ExtendedSandboxProtector::ExtendedSandboxProtector(std::shared_ptr<FileAccessor> fileAccessor)
    : fileAccessor_(std::move(fileAccessor))
{
}

std::shared_ptr<ExtendedSandboxProtector> ExtendedSandboxProtector::shared()
{
    std::lock_guard guard(sharedMutex);
    if (!sharedInstance)
        sharedInstance = std::make_shared<ExtendedSandboxProtector>();
    return sharedInstance;
}

void ExtendedSandboxProtector::resetSharedForTesting()
{
    std::lock_guard guard(sharedMutex);
    sharedInstance.reset();
}

void ExtendedSandboxProtector::extend(const std::vector<fs::path>& urls)
{
    Hold hold(lock_, true);
    if (isOverThreshold()) {
        std::vector<fs::path> keys;
        keys.reserve(urls.size());
        for (const auto& url : urls) {
            fs::path key = FileAccessor::accessKey(url);
            if (!key.empty()) {
                extensions_.insert(key);
                keys.push_back(std::move(key));
            }
        }
        Support::logger().warning({"Sandbox relinquished", urls.size(), extensions_.size()});
        fileAccessor_->stopAccessingUnheld(keys);
        return;
    }

    std::vector<fs::path> added;
    for (const auto& url : urls) {
        fs::path key = FileAccessor::accessKey(url);
        if (!key.empty() && extensions_.insert(key).second)
            added.push_back(std::move(key));
    }
    if (added.empty())
        return;
    fileAccessor_->markAccessed(added);
    Support::logger().info({"Sandbox extended", added.size(), extensions_.size()});
    if (isOverThreshold()) {
        Support::logger().warning({"Sandbox relinquished", extensions_.size()});
        fileAccessor_->stopAccessing(std::vector<fs::path>(extensions_.begin(), extensions_.end()));
    }
}

void ExtendedSandboxProtector::relinquish(const std::vector<fs::path>& urls)
{
    Hold hold(lock_, false);
    if (!isOverThreshold())
        return;
    std::vector<fs::path> recorded;
    for (const auto& url : urls) {
        fs::path key = FileAccessor::accessKey(url);
        if (extensions_.contains(key))
            recorded.push_back(std::move(key));
    }
    if (!recorded.empty())
        fileAccessor_->stopAccessingUnheld(recorded);
}

bool ExtendedSandboxProtector::contains(const fs::path& url)
{
    fs::path key = FileAccessor::accessKey(url);
    Hold hold(lock_, false);
    return extensions_.contains(key);
}

std::size_t ExtendedSandboxProtector::count()
{
    Hold hold(lock_, false);
    return extensions_.size();
}

} // namespace glyphora
