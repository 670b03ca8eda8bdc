#include "app/LinkedLocations.h"

#include "fileops/DirStorage.h"
#include "locations/BookmarkManager.h"
#include "locations/LocationAccessor.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedTag.h"

namespace glyphora {

namespace {

std::optional<LocationStoring::Location> describe(Database& db, const std::optional<ManagedDirectory>& dir)
{
    if (!dir)
        return std::nullopt;
    LocationStoring::Location location;
    location.key = dir->key;
    if (auto bookmark = db.object(dir->bookmark))
        location.url = bookmark->path;
    if (auto tag = db.object(dir->tag))
        location.tagName = tag->name;
    return location;
}

std::optional<ManagedBookmark> folderBookmark(ObjectKey key)
{
    auto db = Database::open();
    auto dir = db->object<ManagedDirectory>(key);
    return dir ? db->object(dir->bookmark) : std::nullopt;
}

} // namespace

void LinkedLocations::start() { LocationAccessor::shared()->start(); }

void LinkedLocations::stop() { LocationAccessor::shared()->stop(); }

void LinkedLocations::access(const std::filesystem::path& url) { LocationAccessor::shared()->access(url); }

void LinkedLocations::accessImportedLocations() { LocationAccessor::shared()->refresh(); }

LocationStoring::StoreOutcome LinkedLocations::storeLocations(const std::vector<Candidate>& candidates)
{
    std::vector<DirStorage::DirCandidate> dirs;
    for (const auto& candidate : candidates)
        dirs.push_back({candidate.url, candidate.options, candidate.name});
    DirRepo::StoreResult stored = DirStorage::storeLocations(dirs);
    StoreOutcome outcome;
    outcome.failed = std::move(stored.failed);
    auto db = Database::open();
    for (const auto& [url, dir] : stored.stored) {
        auto location = describe(*db, dir);
        location->url = url;
        outcome.stored.push_back(*location);
    }
    return outcome;
}

std::optional<LocationStoring::Location> LinkedLocations::location(const std::string& tagName)
{
    DirRepo repo;
    return describe(*repo.db(), repo.directoryTagNamed(tagName));
}

std::optional<LocationStoring::Location> LinkedLocations::location(const std::filesystem::path& folder)
{
    DirRepo repo;
    return describe(*repo.db(), repo.directory(folder));
}

std::optional<LocationStoring::Location> LinkedLocations::location(ObjectKey key)
{
    auto db = Database::open();
    return describe(*db, db->object<ManagedDirectory>(key));
}

std::optional<std::filesystem::path> LinkedLocations::resolvedURL(const Location& location)
{
    auto bookmark = folderBookmark(location.key);
    if (!bookmark)
        return std::nullopt;
    const BookmarkManager::Changes changes = BookmarkManager::make().resolve({*bookmark}, true, false);
    if (!changes.renewed.empty())
        return changes.renewed.front().resource.url;
    if (!changes.resolved.empty())
        return changes.resolved.front().resource.url;
    return std::nullopt;
}

void LinkedLocations::withAccess(const Location& location,
                                 const std::function<void(const std::filesystem::path&)>& body)
{
    auto bookmark = folderBookmark(location.key);
    if (!bookmark)
        raise(BookmarkManagerError::BookmarkError::notFound, location.url.string());
    BookmarkManager::make().withDirectoryAccess(
        *bookmark, [&](const Bookmarker::ResolvedResource& resource) { body(resource.url); });
}

} // namespace glyphora
