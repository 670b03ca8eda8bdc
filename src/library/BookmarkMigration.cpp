#include "library/BookmarkMigration.h"

#include "foundation/CollectionAlgorithms.h"
#include "foundation/ErrorText.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "library/UTIParser.h"
#include "locations/ExtendedSandboxProtector.h"
#include "locations/LocationAccessor.h"
#include "parsing/FontExtension.h"
#include "parsing/FontType.h"
#include "storage/migrations/BookmarkMigrator.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedTag.h"

#include <unistd.h>

#include <exception>
#include <string>

namespace glyphora {

namespace fs = std::filesystem;

namespace {

bool isReadable(const fs::path& url) { return ::access(url.c_str(), R_OK) == 0; }

// The folder paths a file inside them begins with, each ending in "/".
std::vector<std::string> folderPrefixes(const std::vector<ManagedBookmark>& folders)
{
    std::vector<std::string> prefixes;
    for (const auto& folder : folders) {
        std::string prefix = folder.path;
        if (prefix.empty())
            continue;
        if (prefix.back() != '/')
            prefix += '/';
        prefixes.push_back(std::move(prefix));
    }
    return prefixes;
}

// The kind of a font file whose extension names none: the type identifier its
// content gives (a dynamic identifier stands for its extension).
std::optional<std::string> typeIdentifier(const fs::path& url)
{
    auto identifier = UTIParser::typeIdentifier(url);
    if (identifier && identifier->starts_with("dyn.a"))
        if (auto decoded = UTIParser::decodeDynamicUTI(*identifier))
            if (auto value = UTIParser::tagValue(*decoded))
                return value;
    return identifier;
}

} // namespace

BookmarkMigration::BookmarkMigration(std::shared_ptr<BookmarkManager> bookmarker, std::shared_ptr<BookmarkRepo> repo,
                                     DatabaseConfiguration config, WritableCheck isWritable)
    : bookmarker_(std::move(bookmarker)), repo_(std::move(repo)), config_(std::move(config)),
      isWritable_(std::move(isWritable))
{
    if (!isWritable_)
        isWritable_ = [](const fs::path& folder) { return ::access(folder.c_str(), W_OK) == 0; };
}

BookmarkMigration BookmarkMigration::make()
{
    auto repo = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>());
    const BookmarkManager usual = BookmarkManager::make(repo, LocationAccessor::shared());
    auto manager = std::make_shared<BookmarkManager>(usual.bookmarker(), repo, LocationAccessor::shared(), false);
    return BookmarkMigration(std::move(manager), std::move(repo), DatabaseConfiguration::defaultConfiguration());
}

// --- Linked folders

void BookmarkMigration::migrateDirectories()
{
    auto db = Database::open(config_);
    const auto directories = DirRepo(db).allDirectories(false)->objects();

    // Read up front: removing one folder's bookmark cleans up the folder
    // records without one.
    std::vector<std::string> paths;
    std::vector<std::optional<ManagedBookmark>> bookmarks;
    std::vector<std::string> tagNames;
    for (const auto& directory : directories) {
        bookmarks.push_back(db->object(directory.bookmark));
        paths.push_back(bookmarks.back() ? bookmarks.back()->path : "?");
        const auto tag = db->object(directory.tag);
        tagNames.push_back(tag ? tag->name : "Nil");
    }
    auto& logger = Support::logger();
    logger.debug({"Directories", paths});

    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < directories.size(); ++i) {
        if (!bookmarks[i]) {
            logger.error({"Could not get directory bookmark while migrating", tagNames[i]});
            continue;
        }
        if (auto made = migrateDirectoryBookmark(*bookmarks[i]))
            pairs.push_back({*bookmarks[i], std::move(made)});
    }
    logger.debug({"Directories processed, storing...", pairs.size()});
    store(pairs);
}

std::optional<ManagedBookmark> BookmarkMigration::migrateDirectoryBookmark(const ManagedBookmark& bookmark)
{
    try {
        std::optional<ManagedBookmark> made;
        bookmarker_->resolveAndAccess(std::vector{bookmark},
                                      [&](const fs::path& url) { made = recreateDirectoryBookmark(url); });
        return made;
    } catch (...) {
        Support::logger().warning({"Could not migrate directory bookmark", describeError(std::current_exception())});
        // Its linked folder record goes with it.
        removeRecords({bookmark}, "Could not remove directory bookmark on creation error");
        return std::nullopt;
    }
}

ManagedBookmark BookmarkMigration::recreateDirectoryBookmark(const fs::path& url)
{
    if (isWritable_(url)) {
        try {
            return bookmarker_->makeStorableBookmark(url, StorableBookmarkType::importedDirectory,
                                                     BookmarkScope::secureWritable);
        } catch (...) {
            Support::logger().warning(
                {"Could not migrate writable directory bookmark", describeError(std::current_exception())});
        }
    }
    return bookmarker_->makeStorableBookmark(url, StorableBookmarkType::importedDirectory,
                                             BookmarkScope::secureReadable);
}

// --- Font files

void BookmarkMigration::migrateBookmarksWithFolderAccess(ProgressUpdatable* progression)
{
    const auto folders = repo_->bookmarks(StorableBookmarkType::scriptingDirectory);
    const BookmarkManager::Changes changes = bookmarker_->resolve(folders, true, false);
    bookmarker_->update(changes, false);
    bookmarker_->bookmarker()->withAccess(
        BookmarkManager::resources(changes), [&](bool allAccessed, const auto& outcomes) {
            Bookmarker::requireAccess(allAccessed, outcomes, [&] { migrateBookmarks(progression); });
        });
}

void BookmarkMigration::migrateBookmarks(ProgressUpdatable* progression)
{
    auto& logger = Support::logger();
    const auto bookmarks = repo_->fileBookmarks()->objects();
    logger.debug({"Bookmarks", bookmarks.size()});

    // Renewed data is kept and the files found missing go, their fonts
    // becoming missing-font records.
    const BookmarkManager::Changes changes = bookmarker_->resolve(bookmarks, true, false, progression);
    bookmarker_->update(changes, true);
    const auto resolved = BookmarkManager::resolvedResources(changes).resolved;

    const auto prefixes = folderPrefixes(repo_->bookmarks(StorableBookmarkType::importedDirectory));
    auto made = parallelMap(resolved, chunkSize, [&](const BookmarkManager::ResolveResult::Resource& resource) {
        return recreateFileBookmark(resource, prefixes, progression);
    });

    std::vector<Pair> pairs;
    pairs.reserve(resolved.size());
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        pairs.push_back({resolved[i].bookmark, std::move(made[i])});
        migrateExplicitBookmark(pairs.back());
    }
    logger.debug({"Bookmarks processed", pairs.size()});

    std::vector<ManagedBookmark> lost;
    std::vector<Pair> kept;
    for (auto& pair : pairs)
        (pair.made ? kept.push_back(std::move(pair)) : lost.push_back(std::move(pair.old)));
    logger.debug({"Removing Bookmarks", lost.size()});
    if (!lost.empty())
        removeRecords(lost, "Could not remove bookmarks on creation error");

    logger.debug({"Storing Bookmarks"});
    store(kept);
}

std::optional<ManagedBookmark> BookmarkMigration::recreateFileBookmark(
    const BookmarkManager::ResolveResult::Resource& resolved, const std::vector<std::string>& folderPrefixes,
    ProgressUpdatable* progression) const
{
    struct Count {
        ProgressUpdatable* progression;
        ~Count()
        {
            if (progression)
                progression->increment();
        }
    } count{progression};

    const fs::path& url = resolved.res.url;
    const std::string path = url.string();
    // A file that was not imported on its own came with a folder or from the
    // system's font list.
    bool reachable = !resolved.bookmark.isExplicit;
    for (const auto& prefix : folderPrefixes)
        reachable = reachable || path.starts_with(prefix);
    if (!(reachable && isReadable(url)) && !ExtendedSandboxProtector::shared()->contains(url))
        return std::nullopt;
    try {
        return bookmarker_->makeStorableBookmark(url, StorableBookmarkType::implicitlyImportedFile,
                                                 BookmarkScope::regular);
    } catch (...) {
        return std::nullopt;
    }
}

void BookmarkMigration::migrateExplicitBookmark(Pair& pair)
{
    if (pair.made)
        return;
    try {
        bookmarker_->resolveAndAccess(std::vector{pair.old},
                                      [&](const fs::path& url) { pair.made = recreateExplicitBookmark(url); });
    } catch (...) {
        Support::logger().warning({"Could not migrate explicit bookmark", describeError(std::current_exception())});
        pair.made.reset();
    }
}

std::optional<ManagedBookmark> BookmarkMigration::recreateExplicitBookmark(const fs::path& url) const
{
    std::optional<FontType> kind;
    if (const auto extension = FontExtension::fromPath(url))
        kind = extension->fontType();
    if (!kind) {
        const auto identifier = typeIdentifier(url);
        if (identifier)
            kind = FontType::fromRawValue(*identifier);
        if (!kind)
            Support::logger().debug({"Unknown type", identifier.value_or("Nil"), url.string()});
    }
    // A resource-fork suitcase cannot be read here.
    if (kind == FontType::suit)
        return std::nullopt;
    return bookmarker_->makeStorableBookmark(url, StorableBookmarkType::explicitlyImportedFile,
                                             BookmarkScope::secureReadable);
}

// --- Store

void BookmarkMigration::removeRecords(const std::vector<ManagedBookmark>& records, const char* failureText)
{
    repo_->remove(records, true, [failureText](const Result<Void>& result) {
        if (!isSuccess(result))
            Support::logger().error({failureText, describeError(std::get<std::exception_ptr>(result))});
    });
}

void BookmarkMigration::store(const std::vector<Pair>& pairs)
{
    std::vector<std::pair<ManagedBookmark, ManagedBookmark>> replacing;
    replacing.reserve(pairs.size());
    for (const auto& pair : pairs)
        replacing.emplace_back(pair.old, *pair.made);
    BookmarkMigrator(config_).replace(replacing);
}

} // namespace glyphora
