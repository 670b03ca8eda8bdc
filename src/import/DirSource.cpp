#include "import/DirSource.h"

#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/ManagedTag.h"

namespace fs = std::filesystem;

namespace glyphora {

namespace {

// What a damaged library holds around a folder bookmark without its folder
// record: the folder records lacking a bookmark or a tag, as (bookmark path,
// tag name), and the program's path tags that no folder record links to.
std::vector<std::string> invalidDirectories(Database& db)
{
    std::vector<std::string> invalid;
    for (const auto& dir : db.objects<ManagedDirectory>()) {
        const auto bookmark = dir.bookmark ? db.object<ManagedBookmark>(dir.bookmark) : std::nullopt;
        const auto tag = dir.tag ? db.object<ManagedTag>(dir.tag) : std::nullopt;
        if (bookmark && tag)
            continue;
        invalid.push_back("(" + (bookmark ? bookmark->path : std::string("Nil")) + ", " +
                          (tag ? tag->name : std::string("Nil")) + ")");
    }
    return invalid;
}

std::vector<std::string> unlinkedPathTags(Database& db)
{
    std::vector<std::string> names;
    for (const auto& tag : db.objects<ManagedTag>())
        if (!tag.isOwnedByUser && tag.name.starts_with("/") && db.backLinkKeys(ManagedTag::directory, tag.key).empty())
            names.push_back(tag.name);
    return names;
}

} // namespace

DirSource::DirSource(const std::vector<ManagedDirectory>& dirs, BookmarkManager bookmarker, bool skipMissing)
    : bookmarker_(std::move(bookmarker)), skipMissing_(skipMissing)
{
    for (const auto& dir : dirs)
        dirKeys_.push_back(dir.key);
}

std::unique_ptr<DirSource> DirSource::make(const ManagedDirectory& dir)
{
    return std::make_unique<DirSource>(std::vector<ManagedDirectory>{dir},
                                       BookmarkManager::make(std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>())), false);
}

void DirSource::load(const Body& body)
{
    auto db = Database::open();
    std::vector<ManagedBookmark> bookmarks;
    for (ObjectKey key : dirKeys_) {
        auto dir = db->object<ManagedDirectory>(key);
        auto bookmark = dir && dir->bookmark ? db->object<ManagedBookmark>(dir->bookmark) : std::nullopt;
        if (!bookmark)
            raise(DirError::couldNotFindDirectory);
        bookmarks.push_back(std::move(*bookmark));
    }
    load(bookmarks, body);
}

void DirSource::load(const std::vector<ManagedBookmark>& bookmarks, const Body& body)
{
    const auto changes = bookmarker_.resolve(bookmarks, true, true);
    // Renewed bookmarks are kept whatever happens next; a failed write is
    // logged and reported there, with the changes, and the load goes on.
    bookmarker_.update(changes, false);
    if (!skipMissing_ && !changes.missing.empty()) {
        std::string paths;
        for (const auto& missing : changes.missing)
            paths += (paths.empty() ? "" : ", ") + missing.path;
        // The refresh alert offers to relink the location on this error.
        raise(BookmarkManagerError::BookmarkError::missing, paths);
    }
    const auto resolved = BookmarkManager::resolvedResources(changes).resolved;
    bookmarker_.bookmarker()->withAccess(BookmarkManager::resources(changes), [&](bool all, const auto& outcomes) {
        Bookmarker::requireAccess(all, outcomes, [&] {
            std::vector<std::unique_ptr<DirectoryScanner>> scanners;
            for (const auto& entry : resolved)
                scanners.push_back(scanner(entry.bookmark, entry.res.url));
            std::vector<PreCandidate> candidates;
            for (auto& folderScanner : scanners)
                for (auto& url : folderScanner->scan())
                    candidates.push_back({std::move(url), {}, false});
            body(std::move(candidates));
        });
    });
}

std::unique_ptr<DirectoryScanner> DirSource::scanner(const ManagedBookmark& bookmark, const fs::path& url)
{
    auto db = Database::open();
    auto dirs = db->backLinks(ManagedBookmark::dir, bookmark.key);
    if (dirs.empty()) {
        const auto fonts = db->backLinks(ManagedBookmark::fonts, bookmark.key);
        Support::logger().warning({"Could not find dir", bookmark.path, "fonts", fonts.size(), "expl",
                                   bookmark.isExplicit, "writ", bookmark.isWritable, "inv dirs",
                                   invalidDirectories(*db), "inv tags", unlinkedPathTags(*db)});
        raise(DirError::couldNotFindResolvedDir, bookmark.path);
    }
    const auto& dir = dirs.front();
    return std::make_unique<DirectoryScanner>(url, DirectoryOptions(dir.isRecursive, dir.skipsHidden, dir.skipsPackages));
}

} // namespace glyphora
