#include "locations/LocationAccessor.h"

#include "foundation/FileAccessor.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "platform/facilities/fontreg/FontRegistry.h"
#include "storage/repos/BookmarkRepo.h"

namespace fs = std::filesystem;

namespace glyphora {

namespace {

fs::path keyOf(const fs::path& url) { return FileAccessor::accessKey(url); }

} // namespace

LocationAccessor::LocationAccessor(ManagerFactory makeManager, std::shared_ptr<FileAccessor> fileAccessor,
                                   std::shared_ptr<ExtendedSandboxProtector> sandboxProtector,
                                   SystemFontLister listSystemFonts)
    : makeManager_(std::move(makeManager)), fileAccessor_(std::move(fileAccessor)),
      sandboxProtector_(std::move(sandboxProtector)), listSystemFonts_(std::move(listSystemFonts))
{
}

const std::shared_ptr<LocationAccessor>& LocationAccessor::shared()
{
    static const std::shared_ptr<LocationAccessor> instance = std::make_shared<LocationAccessor>(
        [] {
            return BookmarkManager::make(std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>()),
                                         nullptr);
        },
        FileAccessor::shared(), ExtendedSandboxProtector::shared(),
        [] { return FontRegistry().availableFiles(true); });
    return instance;
}

void LocationAccessor::start()
{
    {
        std::lock_guard hold(lock_);
        if (!accessed_.empty())
            raise(AccessingError::couldNotAccessWhenAlreadyAccessing, "linked folders are accessed already");
    }
    refresh();
    if (!Preferences::shared().boolValue(Preferences::importSystemFonts()) || !listSystemFonts_)
        return;
    try {
        sandboxProtector_->extend(listSystemFonts_());
    } catch (const std::exception& error) {
        Support::logger().error({"Could not get available descriptors", error.what()});
    }
}

void LocationAccessor::stop()
{
    std::lock_guard hold(lock_);
    for (auto& [url, end] : accessed_)
        end();
    accessed_.clear();
}

LocationAccessor::EndAccess LocationAccessor::open(const Bookmarker& bookmarker,
                                                   const Bookmarker::ResolvedResource& resource, const char* failure)
{
    Bookmarker::AccessStart start = bookmarker.startAccessing(resource);
    if (start.allAccessed)
        return std::move(start.stop);
    start.stop();
    const Bookmarker::AccessingFailure error(Bookmarker::failedResources(start.outcomes));
    Support::logger().error({failure, error.what()});
    return nullptr;
}

void LocationAccessor::refresh()
{
    std::lock_guard hold(lock_);
    auto& logger = Support::logger();
    logger.info({"Refresh accessing imported locations..."});
    const BookmarkManager manager = makeManager_();
    const auto folders = manager.resolveDirectoryBookmarks(false);

    std::map<fs::path, EndAccess> held;
    for (const auto& folder : folders) {
        const fs::path key = keyOf(folder.res.url);
        if (auto kept = accessed_.find(key); kept != accessed_.end()) {
            held.emplace(key, std::move(kept->second));
            accessed_.erase(kept);
        }
    }
    for (auto& [url, end] : accessed_)
        end();
    accessed_.clear();

    for (const auto& folder : folders) {
        const fs::path key = keyOf(folder.res.url);
        if (held.contains(key))
            continue;
        if (EndAccess end = open(*manager.bookmarker(), folder.res, "Could not access location"))
            held.emplace(key, std::move(end));
    }
    accessed_ = std::move(held);

    std::vector<fs::path> paths;
    for (const auto& [url, end] : accessed_)
        paths.push_back(url);
    logger.info({"Accessing imported locations", accessed_.size()});
    logger.debug({"Accessing", paths});
}

void LocationAccessor::access(const fs::path& url)
{
    const fs::path key = keyOf(url);
    if (key.empty())
        return;
    std::lock_guard hold(lock_);
    if (accessed_.contains(key))
        return;
    fileAccessor_->markAccessed(key);
    accessed_.emplace(key, [this, key] { endAccess(key); });
}

void LocationAccessor::endAccess(const fs::path& url) { fileAccessor_->stopAccessing(url); }

void LocationAccessor::didRenew(const std::map<fs::path, Bookmarker::ResolvedResource>& directories)
{
    std::lock_guard hold(lock_);
    const BookmarkManager manager = makeManager_();
    for (const auto& [oldURL, resource] : directories) {
        if (auto old = accessed_.find(keyOf(oldURL)); old != accessed_.end()) {
            EndAccess end = std::move(old->second);
            accessed_.erase(old);
            end();
        }
        EndAccess end = open(*manager.bookmarker(), resource, "Could not access updated directories");
        if (!end)
            continue;
        const fs::path key = keyOf(resource.url);
        if (auto replaced = accessed_.find(key); replaced != accessed_.end()) {
            // Held under its new place already: keep one access, not two.
            end();
            continue;
        }
        accessed_.emplace(key, std::move(end));
        Support::logger().debug({"Accessing moved location", resource.url});
    }
}

std::vector<fs::path> LocationAccessor::accessedURLs()
{
    std::lock_guard hold(lock_);
    std::vector<fs::path> urls;
    for (const auto& [url, end] : accessed_)
        urls.push_back(url);
    return urls;
}

// The manager of the library's bookmarks through the shared accessor (BookmarkManager::make()).
BookmarkManager BookmarkManager::make()
{
    return make(std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>()),
                LocationAccessor::shared());
}

} // namespace glyphora
