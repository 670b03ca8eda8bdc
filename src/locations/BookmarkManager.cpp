#include "locations/BookmarkManager.h"

#include "foundation/CollectionAlgorithms.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using Reason = Bookmarker::MissingReason;

std::optional<std::string> typeName(std::optional<StorableBookmarkType> type)
{
    if (!type)
        return std::nullopt;
    switch (*type) {
    case StorableBookmarkType::importedDirectory: return "importedDirectory";
    case StorableBookmarkType::implicitlyImportedFile: return "implicitlyImportedFile";
    case StorableBookmarkType::explicitlyImportedFile: return "explicitlyImportedFile";
    case StorableBookmarkType::scriptingDirectory: return "scriptingDirectory";
    }
    return std::nullopt;
}

// What a worker needs of a record. Records are plain values that the caller
// keeps unchanged for the call, so their data is read in place, not copied.
struct Snapshot {
    const Bookmarker::Data* data = nullptr;
    BookmarkScope scope = BookmarkScope::regular;
};

// Logs a missing record as its reason asks; true when the record was reached
// through a linked folder whose access may have to be reopened.
bool logMissing(const ManagedBookmark& record, const Reason& reason, bool canRecover)
{
    auto& logger = Support::logger();
    if (const auto* renew = std::get_if<Reason::CouldNotRenew>(&reason.value)) {
        if (std::holds_alternative<Reason::RenewCouldNotAccess>(renew->error)) {
            const bool regular = record.scope() == BookmarkScope::regular;
            logger.debug({"BM missing, could not renew/inaccessible, recover?", regular, canRecover, renew->url});
            return regular;
        }
        const auto& create = std::get<Reason::RenewCouldNotCreate>(renew->error);
        if (create.error == BookmarkCreator::CreationError::unexpected) {
            logger.error({"BM missing, could not renew/create", create.detail, renew->url});
            return false;
        }
    }
    logger.debug({"BM missing", reason.description(), record.path, typeName(record.storableType()),
                  Bookmarker::name(record.scope())});
    return false;
}

} // namespace

BookmarkManager::BookmarkManager(std::shared_ptr<Bookmarker> bookmarker, std::shared_ptr<BookmarkRecordSource> storage,
                                 std::shared_ptr<DirAccesssing> dirAccessor, bool allowRecovery)
    : bookmarker_(std::move(bookmarker)), storage_(std::move(storage)), dirAccessor_(std::move(dirAccessor)),
      allowRecovery_(allowRecovery)
{
}

BookmarkManager BookmarkManager::make(std::shared_ptr<BookmarkRecordSource> storage,
                                      std::shared_ptr<DirAccesssing> dirAccessor)
{
    BookmarkResolver resolver;
    if (storage) {
        try {
            for (const auto& folder : storage->bookmarks(StorableBookmarkType::importedDirectory))
                resolver.linkedFolders.push_back(canonicalPath(folder.path).value_or(fs::path(folder.path)));
        } catch (const std::exception& error) {
            // Moved files are then only looked for beside their old folder.
            Support::logger().warning({"Could not read linked folders", error.what()});
        }
    }
    auto bookmarker = std::make_shared<Bookmarker>(BookmarkCreator(), std::move(resolver), FileAccessor::shared(),
                                                   ExtendedSandboxProtector::shared());
    return BookmarkManager(std::move(bookmarker), std::move(storage), std::move(dirAccessor), true);
}

BookmarkManager::Changes BookmarkManager::resolve(const std::vector<ManagedBookmark>& bookmarks, bool silent,
                                                  bool canRecover, ProgressUpdatable* progression) const
{
    Changes changes;
    if (bookmarks.empty())
        return changes;
    auto& logger = Support::logger();
    const bool recoveryAllowed = canRecover && allowRecovery_;

    std::vector<Snapshot> snapshots;
    snapshots.reserve(bookmarks.size());
    for (const auto& record : bookmarks)
        snapshots.push_back({&record.data, record.scope()});

    const Bookmarker& bookmarker = *bookmarker_;
    auto outcomes = parallelMap(snapshots, chunkSize, [&](const Snapshot& snapshot) {
        auto outcome = bookmarker.resolve(*snapshot.data, snapshot.scope, silent);
        if (progression)
            progression->increment();
        return outcome;
    });

    bool needsRecovery = false;
    std::map<fs::path, Bookmarker::ResolvedResource> renewedFolders;
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        const ManagedBookmark& record = bookmarks[i];
        auto& outcome = outcomes[i];
        if (auto* resolved = std::get_if<Bookmarker::Resolved>(&outcome)) {
            changes.resolved.push_back({record, std::move(resolved->resource)});
        } else if (auto* renewed = std::get_if<Bookmarker::Renewed>(&outcome)) {
            logger.debug({"BM moved", record.path, renewed->resource.url});
            if (dirAccessor_ && record.storableType() == StorableBookmarkType::importedDirectory)
                renewedFolders[record.url()] = renewed->resource;
            changes.renewed.push_back({record, std::move(renewed->resource), std::move(renewed->data)});
        } else {
            const auto& missing = std::get<Bookmarker::Missing>(outcome);
            needsRecovery = logMissing(record, missing.reason, recoveryAllowed) || needsRecovery;
            changes.missing.push_back(record);
        }
    }

    if (needsRecovery && recoveryAllowed) {
        logger.info({"Recovering...", changes.missing.size()});
        bool reopened = true;
        if (dirAccessor_) {
            try {
                dirAccessor_->refresh();
            } catch (const std::exception& error) {
                logger.warning({"Could not recover after inaccessible missing bookmark", error.what()});
                reopened = false;
            }
        }
        if (reopened) {
            Changes retry = resolve(changes.missing, true, false, nullptr);
            logger.info({"Recovered", retry.missing.size(), retry.renewed.size(), retry.resolved.size()});
            changes.missing = std::move(retry.missing);
            for (auto& entry : retry.renewed)
                changes.renewed.push_back(std::move(entry));
            for (auto& entry : retry.resolved)
                changes.resolved.push_back(std::move(entry));
        }
    }

    if (!renewedFolders.empty() && dirAccessor_)
        dirAccessor_->didRenew(renewedFolders);
    if (!changes.missing.empty())
        logger.info({"Missing bookmarks", changes.missing.size()});
    if (!changes.renewed.empty()) {
        std::vector<fs::path> paths;
        for (std::size_t i = 0; i < changes.renewed.size() && i < 10; ++i)
            paths.push_back(changes.renewed[i].resource.url);
        logger.info({"Renewed bookmarks", changes.renewed.size(), paths});
    }
    return changes;
}

std::vector<Bookmarker::ResolvedResource> BookmarkManager::resources(const Changes& changes)
{
    std::vector<Bookmarker::ResolvedResource> list;
    list.reserve(changes.renewed.size() + changes.resolved.size());
    for (const auto& entry : changes.renewed)
        list.push_back(entry.resource);
    for (const auto& entry : changes.resolved)
        list.push_back(entry.resource);
    return list;
}

BookmarkManager::ResolveResult BookmarkManager::resolvedResources(const Changes& changes)
{
    ResolveResult result;
    for (const auto& record : changes.missing)
        result.missing.push_back(record.url());
    for (const auto& entry : changes.renewed)
        result.resolved.push_back({entry.bookmark, entry.resource});
    for (const auto& entry : changes.resolved)
        result.resolved.push_back({entry.bookmark, entry.resource});
    return result;
}

std::vector<BookmarkUpdate> BookmarkManager::resolvedPaths(const std::vector<Renewed>& renewed)
{
    std::vector<BookmarkUpdate> updates;
    updates.reserve(renewed.size());
    for (const auto& entry : renewed)
        updates.push_back({entry.bookmark, entry.resource.url.string(), entry.data});
    return updates;
}

} // namespace glyphora
