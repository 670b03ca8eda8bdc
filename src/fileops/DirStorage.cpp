#include "fileops/DirStorage.h"

#include "foundation/FileSystemHelpers.h"
#include "foundation/NilError.h"
#include "library/Tag.h"

#include <exception>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

DirRepo::StoreResult failingEvery(const std::vector<DirStorage::DirCandidate>& candidates, std::exception_ptr error)
{
    DirRepo::StoreResult result;
    for (const auto& candidate : candidates)
        result.failed.emplace_back(candidate.url, error);
    return result;
}

} // namespace

DirStorage::DirStorage(std::shared_ptr<DirRepo> repo, BookmarkManager bookmarker)
    : repo_(std::move(repo)), bookmarker_(std::move(bookmarker))
{
}

DirStorage DirStorage::make() { return DirStorage(std::make_shared<DirRepo>(), BookmarkManager::make()); }

DirRepo::StoreResult DirStorage::storeLocations(const std::vector<DirCandidate>& candidates)
{
    return storeLocations(candidates, BookmarkManager::make(), [] { return make(); });
}

DirRepo::StoreResult DirStorage::storeLocations(const std::vector<DirCandidate>& candidates,
                                                const BookmarkManager& manager,
                                                const std::function<DirStorage()>& makeStorage)
{
    std::vector<ManagedBookmark> linked;
    try {
        linked = manager.storage()->bookmarks(StorableBookmarkType::importedDirectory);
    } catch (...) {
        return failingEvery(candidates, std::current_exception());
    }
    manager.update(manager.resolve(linked, false, false), false);

    try {
        return makeStorage().store(candidates);
    } catch (...) {
        return failingEvery(candidates, std::current_exception());
    }
}

DirRepo::StoreResult DirStorage::store(const std::vector<DirCandidate>& candidates)
{
    DirRepo::StoreResult created;
    std::vector<DirRepo::StorableDir> storable;
    for (const auto& candidate : candidates) {
        const fs::path url = canonicalPath(candidate.url).value_or(candidate.url);
        const Tag tag = Tag::fromDirectoryPath(candidate.name ? *candidate.name : ManagedBookmark::pathOf(url));
        try {
            ManagedBookmark record = bookmarker_.makeStorableBookmark(url, StorableBookmarkType::importedDirectory,
                                                                      BookmarkScope::secureWritable);
            storable.push_back({SanitizedTag(tag.id(), false), std::move(record), candidate.options});
        } catch (...) {
            created.failed.emplace_back(candidate.url, std::current_exception());
        }
    }
    DirRepo::StoreResult result = repo_->store(storable);
    result.failed.insert(result.failed.begin(), created.failed.begin(), created.failed.end());
    return result;
}

std::pair<std::filesystem::path, ManagedDirectory> DirStorage::getFirst(const DirRepo::StoreResult& result)
{
    if (!result.failed.empty())
        std::rethrow_exception(result.failed.front().second);
    if (result.stored.empty())
        throw NilError(__FILE__, __LINE__, 0, "getFirst()");
    return result.stored.front();
}

} // namespace glyphora
