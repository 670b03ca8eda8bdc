#include "locations/BookmarkManager.h"

#include "foundation/CollectionAlgorithms.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "locations/FileMaterialization.h"
#include "storage/repos/BookmarkRepo.h"

#include <map>
#include <optional>
#include <string>
#include <system_error>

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

// The outcome of resolving data again, for the log of a failed write.
std::string describe(const BookmarkResolver::ResolveResult& result)
{
    if (const auto* missing = std::get_if<BookmarkResolver::Missing>(&result))
        return std::string("missing(") + BookmarkResolver::name(missing->error) + ")";
    if (const auto* stale = std::get_if<BookmarkResolver::Stale>(&result))
        return "stale(" + stale->url.string() + ")";
    return "resolved(" + std::get<BookmarkResolver::Resolved>(result).url.string() + ")";
}

// The store's one write of renewals and deletions; a failure's text goes to
// onFailure, and success is not logged here.
template <typename OnFailure>
void store(BookmarkStoring& storage, const std::vector<BookmarkUpdate>& updates,
           const std::vector<ManagedBookmark>& removing, OnFailure&& onFailure)
{
    storage.save(updates, removing, true, [&](const Result<Void>& result) {
        if (!isSuccess(result))
            onFailure(errorDescription(errorOf(result)));
    });
}

// The log line of the store's outcome of a removal.
void logRemoval(const Result<Void>& result)
{
    if (isSuccess(result))
        Support::logger().debug({"Removal done!"});
    else
        Support::logger().error({"Removal failed", errorDescription(errorOf(result))});
}

// Deletes a file, or a folder with what it holds, without following links;
// nothing there is a failure.
void removeItem(const fs::path& url)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(url, error)))
        throw fs::filesystem_error("Could not remove item", url,
                                   error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
    fs::remove_all(url, error);
    if (error)
        throw fs::filesystem_error("Could not remove item", url, error);
}

} // namespace

BookmarkManager::BookmarkManager(std::shared_ptr<Bookmarker> bookmarker, std::shared_ptr<BookmarkStoring> storage,
                                 std::shared_ptr<DirAccesssing> dirAccessor, bool allowRecovery)
    : bookmarker_(std::move(bookmarker)), storage_(std::move(storage)), dirAccessor_(std::move(dirAccessor)),
      allowRecovery_(allowRecovery)
{
}

BookmarkManager BookmarkManager::make(std::shared_ptr<BookmarkStoring> storage,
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

std::vector<BookmarkManager::ResolveResult::Resource> BookmarkManager::resolveDirectoryBookmarks(bool silent) const
{
    const Changes changes = resolve(storage_->bookmarks(StorableBookmarkType::importedDirectory), silent, false);
    update(changes, false);
    return resolvedResources(changes).resolved;
}

// --- Storing, removing, trashing

void BookmarkManager::update(const Changes& changes, bool removeMissing) const
{
    const std::vector<ManagedBookmark> none;
    const std::vector<ManagedBookmark>& removing = removeMissing ? changes.missing : none;
    store(*storage_, resolvedPaths(changes.renewed), removing, [&](const std::string& error) {
        // With what the renewed data resolves to now, to tell a bad renewal
        // from a store that would not take it.
        std::vector<std::string> entries;
        for (const auto& entry : changes.renewed) {
            const auto again = bookmarker_->resolver().resolve(
                entry.data, entry.resource.scope != BookmarkScope::regular, true);
            entries.push_back("(" + entry.resource.url.string() + ", " + Bookmarker::name(entry.resource.scope) +
                              ", " + describe(again) + ")");
        }
        Support::logger().error({"Storing bookmark updates failed", error, entries, removing.size()}, true);
    });
}

BookmarkManager::Removals BookmarkManager::extractRemovals(const std::vector<ManagedBookmark>& missing) const
{
    if (!Preferences::shared().boolValue(Preferences::removeMissing()) || missing.empty())
        return {missing, {}};

    // Paths compare exactly: a file system may hold "Fonts" and "fonts" side by side.
    std::vector<std::string> prefixes;
    for (const auto& record : missing) {
        if (record.storableType() != StorableBookmarkType::importedDirectory)
            continue;
        std::string prefix = record.path;
        if (prefix.empty() || prefix.back() != '/')
            prefix += '/';
        prefixes.push_back(std::move(prefix));
    }
    if (prefixes.empty())
        return {{}, missing};
    auto& logger = Support::logger();
    logger.info({"Missing directories", prefixes});

    Removals removals;
    for (const auto& record : missing) {
        bool keep = false;
        if (const auto type = record.storableType()) {
            switch (*type) {
            case StorableBookmarkType::importedDirectory: keep = true; break;
            case StorableBookmarkType::implicitlyImportedFile:
                for (const auto& prefix : prefixes)
                    keep = keep || record.path.starts_with(prefix);
                break;
            case StorableBookmarkType::explicitlyImportedFile:
            case StorableBookmarkType::scriptingDirectory: break;
            }
        } else {
            logger.error({"Invalid bookmark type", record.path, record.isDirectory, record.isImported,
                          record.isExplicit, record.isWritable});
        }
        (keep ? removals.kept : removals.removing).push_back(record);
    }
    return removals;
}

void BookmarkManager::updateAll() const
{
    const std::vector<ManagedBookmark> records = storage_->allBookmarks();
    auto& logger = Support::logger();
    logger.info({"Resolving...", records.size()});
    const Changes changes = resolve(records, true, true);
    const Removals removals = extractRemovals(changes.missing);
    logger.info({"Resolving done!", "updated", changes.renewed.size(), "removed", removals.removing.size(), "missing",
                 removals.kept.size()});
    logger.debug({"Storing..."});
    bool stored = true;
    store(*storage_, resolvedPaths(changes.renewed), removals.removing, [&](const std::string& error) {
        stored = false;
        logger.error({"Storing failed", error});
    });
    if (stored)
        logger.debug({"Storing done!"});
}

void BookmarkManager::remove(const std::vector<std::string>& bookmarkIds,
                             const BookmarkStoring::Completion& completion) const
{
    storage_->remove(bookmarkIds, true, [&](const Result<Void>& result) {
        logRemoval(result);
        completion(result);
    });
}

std::optional<BookmarkManager::RemoveError> BookmarkManager::trashItem(const TrashItem& item, bool forceDelete) const
{
    const fs::path& url = item.resolved.url;
    RemoveError::Reason reason;
    try {
        bookmarker_->trash().moveToTrash(url);
        return std::nullopt;
    } catch (const Error<Trash::TrashError>& error) {
        switch (error.code) {
        case Trash::TrashError::noTrashAvailable: reason = RemoveError::NoTrash{}; break;
        case Trash::TrashError::notPermitted: reason = RemoveError::NotWritable{}; break;
        case Trash::TrashError::sourceMissing:
        case Trash::TrashError::failed: reason = RemoveError::Unknown{error.message()}; break;
        }
    } catch (const std::exception& error) {
        reason = RemoveError::Unknown{error.what()};
    }
    if (!forceDelete)
        return RemoveError{item.id, url.string(), std::move(reason)};
    try {
        removeItem(url);
        return std::nullopt;
    } catch (const std::exception& error) {
        return RemoveError{item.id, url.string(), RemoveError::Unknown{error.what()}};
    }
}

BookmarkManager::RemoveResult BookmarkManager::trash(const std::vector<TrashItem>& bookmarks,
                                                     const std::vector<RemoveError>& alreadyFailed,
                                                     bool forceDelete, FileRelationManaging* relationManager,
                                                     ProgressUpdatable* progression) const
{
    const auto outcomes = parallelMap(bookmarks, trashChunkSize, [&](const TrashItem& item) {
        auto failure = trashItem(item, forceDelete);
        if (progression)
            progression->increment();
        return failure;
    });

    RemoveResult result;
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        if (outcomes[i]) {
            result.failed.push_back(*outcomes[i]);
            continue;
        }
        result.removed.push_back(bookmarks[i].resolved.url);
        if (!forceDelete)
            ids.push_back(bookmarks[i].id);
    }
    if (relationManager) {
        for (const auto& url : result.removed)
            relationManager->removeRelations(url, forceDelete);
    }
    result.failed.insert(result.failed.end(), alreadyFailed.begin(), alreadyFailed.end());
    if (forceDelete) {
        for (const auto& item : bookmarks)
            ids.push_back(item.id);
        for (const auto& failure : alreadyFailed)
            ids.push_back(failure.id);
    }

    if (ids.empty())
        return result;
    storage_->remove(ids, false, logRemoval);
    return result;
}

// --- Access

BookmarkManager::Changes BookmarkManager::prepare(const std::vector<ManagedBookmark>& bookmarks) const
{
    Changes changes = resolve(bookmarks, true, true);
    update(changes, false);
    return changes;
}

void BookmarkManager::accessBookmarks(const std::vector<ManagedBookmark>& bookmarks,
                                      const std::function<void(const URLs&)>& body)
{
    const auto list = resources(prepare(bookmarks));
    withAccess(list, [&] {
        URLs urls;
        urls.reserve(list.size());
        for (const auto& resource : list)
            urls.push_back(resource.url);
        body(urls);
    });
}

BookmarkAccessing::OpenAccess BookmarkManager::startAccessing(const std::vector<ManagedBookmark>& bookmarks)
{
    const auto list = resources(prepare(bookmarks));
    Bookmarker::AccessStart start = bookmarker_->startAccessing(list);
    if (!start.allAccessed) {
        start.stop();
        throw Bookmarker::AccessingFailure(Bookmarker::failedResources(start.outcomes));
    }
    OpenAccess access;
    for (const auto& resource : list)
        access.urls.push_back(resource.url);
    access.stop = std::move(start.stop);
    return access;
}

void BookmarkManager::softAccessBookmarks(const std::vector<ManagedBookmark>& bookmarks,
                                          const std::function<void(const Files&)>& body)
{
    const Changes changes = prepare(bookmarks);
    // Unchanged ones first, then the renewed ones.
    std::vector<const ManagedBookmark*> records;
    std::vector<Bookmarker::ResolvedResource> list;
    for (const auto& entry : changes.resolved) {
        records.push_back(&entry.bookmark);
        list.push_back(entry.resource);
    }
    for (const auto& entry : changes.renewed) {
        records.push_back(&entry.bookmark);
        list.push_back(entry.resource);
    }
    const FileMaterialization& materialization = FileMaterialization::shared();
    bookmarker_->withAccess(list, [&](bool, const std::vector<Bookmarker::AccessOutcome>& outcomes) {
        Files files;
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            if (outcomes[i].accessed && materialization.mayRead(outcomes[i].resource.url))
                files.emplace_back(outcomes[i].resource.url, *records[i]);
        }
        body(files);
    });
}

void BookmarkManager::accessURL(const fs::path& url, bool writable, const std::function<void(const fs::path&)>& body)
{
    std::optional<ManagedBookmark> bookmark;
    try {
        bookmark = storage_->bookmark(canonicalPath(url).value_or(url));
    } catch (const std::exception&) {
        // A store that cannot be read has no bookmark to offer either.
    }
    if (!bookmark)
        raise(BookmarkError::notFound, url.string());
    if (writable && bookmark->scope() == BookmarkScope::secureReadable)
        raise(BookmarkError::notWritable, url.string());
    withAccess(std::vector{*bookmark}, [&](const URLs& urls) {
        if (urls.empty())
            raise(BookmarkError::missing, url.string());
        body(urls.front());
    });
}

void BookmarkManager::resolveAndAccessFirst(const std::vector<ManagedBookmark>& bookmarks,
                                            const std::function<void(const fs::path&)>& body) const
{
    const auto list = resources(prepare(bookmarks));
    bookmarker_->withAccess(list, [&](bool allAccessed, const std::vector<Bookmarker::AccessOutcome>& outcomes) {
        Bookmarker::requireAccess(allAccessed, outcomes, [&] {
            const auto opened = Bookmarker::accessedResources(outcomes);
            if (opened.empty())
                raise(BookmarkError::missing, bookmarks.empty() ? std::string() : bookmarks.front().path);
            body(opened.front().url);
        });
    });
}

Bookmarker::ResolvedResource BookmarkManager::resolveFolder(const ManagedBookmark& folderBookmark) const
{
    auto outcome = bookmarker_->resolve(folderBookmark.data, folderBookmark.scope(), true);
    if (auto* missing = std::get_if<Bookmarker::Missing>(&outcome))
        throw Bookmarker::MissingFailure(std::move(missing->reason));
    if (auto* renewed = std::get_if<Bookmarker::Renewed>(&outcome))
        return std::move(renewed->resource);
    return std::move(std::get<Bookmarker::Resolved>(outcome).resource);
}

ManagedBookmark BookmarkManager::makeStorableBookmark(const fs::path& url, StorableBookmarkType type,
                                                      std::optional<BookmarkScope> scope,
                                                      const std::optional<std::string>& id) const
{
    const BookmarkScope chosen =
        scope.value_or(type == StorableBookmarkType::implicitlyImportedFile ? BookmarkScope::regular
                                                                              : BookmarkScope::secureWritable);
    const Bookmarker::Data data = bookmarker_->creator().createBookmark(url, chosen);
    return storage_->makeBookmark(canonicalPath(url).value_or(url), data, type, chosen, id);
}

void BookmarkManager::storeBookmark(const fs::path& url, StorableBookmarkType type, const Completion& completion)
{
    ManagedBookmark record;
    try {
        record = makeStorableBookmark(url, type);
    } catch (const Error<BookmarkCreator::CreationError>&) {
        completion(std::current_exception());
        return;
    }
    storage_->save(std::vector{record}, completion);
}

void BookmarkManager::removeBookmark(const fs::path& url, const Completion& completion)
{
    std::optional<ManagedBookmark> bookmark;
    try {
        bookmark = storage_->bookmark(canonicalPath(url).value_or(url));
    } catch (const std::exception&) {
        // A store that cannot be read has no bookmark to remove either.
    }
    if (!bookmark) {
        completion(std::make_exception_ptr(Error<BookmarkError>(BookmarkError::notFound, url.string())));
        return;
    }
    storage_->remove(std::vector{*bookmark}, false, completion);
}

} // namespace glyphora
