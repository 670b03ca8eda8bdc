#pragma once
// Every way to the files behind stored bookmark records goes through here.
//
// It resolves batches of records in parallel chunks of 10, each through the
// Bookmarker, sorting them into missing, renewed (stale and made again) and
// resolved ones. It tells the location accessor about linked folders that
// moved, and when files reached through a linked folder have become
// unreadable it asks the accessor to reopen the folders and tries those
// bookmarks once more. Resolving writes nothing to the store; update() then
// keeps renewed data (and drops missing records when asked), and the full
// refresh, updateAll(), decides which missing records go.
//
// It also removes records, moves the files of bookmarks to the Trash, and
// opens access for other components through its access interfaces: all or
// nothing (BookmarkAccessing), best effort (BookmarkSoftAccessing), one item
// by path (URLAccessing).
//
// Records are plain values owned by the caller; the workers read only their
// data and the scope taken from them up front, and every other field is read
// on the calling thread. The caller keeps the records unchanged for the call.
// Every operation runs on the calling thread (apart from the parallel steps)
// and its store writes are one write transaction each, so none may be called
// inside a write transaction of the calling thread.

#include "foundation/ProgressUpdatable.h"
#include "locations/BookmarkAccessing.h"
#include "locations/BookmarkManagerError.h"
#include "locations/BookmarkSoftAccessing.h"
#include "locations/Bookmarker.h"
#include "locations/DirAccesssing.h"
#include "locations/FileRelationManaging.h"
#include "locations/URLAccessing.h"
#include "storage/repos/BookmarkStoring.h"
#include "storage/ManagedBookmark.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace glyphora {

class BookmarkManager final : public BookmarkAccessing, public BookmarkSoftAccessing, public URLAccessing {
public:
    static constexpr std::size_t chunkSize = 10;
    static constexpr std::size_t trashChunkSize = 100;

    using RemoveError = BookmarkManagerError::RemoveError;
    using BookmarkError = BookmarkManagerError::BookmarkError;

    struct Renewed {
        ManagedBookmark bookmark;
        Bookmarker::ResolvedResource resource;
        Bookmarker::Data data;
    };
    struct Resolved {
        ManagedBookmark bookmark;
        Bookmarker::ResolvedResource resource;
    };
    // The outcome of one batch, each list in the order of the input (entries
    // recovered by the retry follow the first pass's).
    struct Changes {
        std::vector<ManagedBookmark> missing;
        std::vector<Renewed> renewed;
        std::vector<Resolved> resolved;
    };

    // The outcome as callers hand it on: the paths of the missing records, and
    // every usable record with its resource, renewed ones first.
    struct ResolveResult {
        struct Resource {
            ManagedBookmark bookmark;
            Bookmarker::ResolvedResource res;
        };
        std::vector<std::filesystem::path> missing;
        std::vector<Resource> resolved;
    };

    // The missing records of a refresh, split in input order: those kept as
    // missing and those to delete.
    struct Removals {
        std::vector<ManagedBookmark> kept;
        std::vector<ManagedBookmark> removing;
    };

    // A bookmark whose file is to be moved to the Trash.
    struct TrashItem {
        std::string id;
        Bookmarker::ResolvedResource resolved;
    };
    struct RemoveResult {
        // The files moved to the Trash or deleted.
        std::vector<std::filesystem::path> removed;
        std::vector<RemoveError> failed;
    };

    // dirAccessor may be null: then no folder access is reopened and no moved
    // folder is reported.
    BookmarkManager(std::shared_ptr<Bookmarker> bookmarker, std::shared_ptr<BookmarkStoring> storage,
                    std::shared_ptr<DirAccesssing> dirAccessor, bool allowRecovery);

    // The program's usual manager: the bookmark repository of the default
    // store and the shared location accessor (made in LocationAccessor.cpp).
    static BookmarkManager make();
    // A manager over the store: a Bookmarker over the shared accessors whose
    // resolver looks for moved files in the store's linked folders, and
    // recovery allowed.
    static BookmarkManager make(std::shared_ptr<BookmarkStoring> storage,
                                std::shared_ptr<DirAccesssing> dirAccessor = nullptr);

    const std::shared_ptr<Bookmarker>& bookmarker() const noexcept { return bookmarker_; }
    const std::shared_ptr<BookmarkStoring>& storage() const noexcept { return storage_; }
    const std::shared_ptr<DirAccesssing>& dirAccessor() const noexcept { return dirAccessor_; }
    bool allowRecovery() const noexcept { return allowRecovery_; }

    // --- Resolving

    // Every record ends in exactly one list; never throws. silent is passed to
    // every resolution; canRecover allows the one recovery pass of this call;
    // progression, when given, advances by one per record, from the workers.
    Changes resolve(const std::vector<ManagedBookmark>& bookmarks, bool silent, bool canRecover,
                    ProgressUpdatable* progression = nullptr) const;

    // The resources to open: the renewed ones, then the resolved ones.
    static std::vector<Bookmarker::ResolvedResource> resources(const Changes& changes);
    static ResolveResult resolvedResources(const Changes& changes);
    // One update per renewed record: its new path and data.
    static std::vector<BookmarkUpdate> resolvedPaths(const std::vector<Renewed>& renewed);

    // The linked folders' records that resolved (renewed ones first) with
    // their resources; missing ones are left out. Resolves without recovery
    // and stores the renewed data. Throws when the store cannot be read.
    std::vector<ResolveResult::Resource> resolveDirectoryBookmarks(bool silent) const;

    // --- Storing, removing, trashing

    // Stores the renewed data of a batch and, with removeMissing, deletes its
    // missing records (keeping their fonts' user data as missing fonts), in
    // one write. Never throws: a failed write is logged, and the renewals are
    // then made again at the next resolution.
    void update(const Changes& changes, bool removeMissing) const;
    // Which missing records a refresh deletes. With the preference
    // "removeMissing" off, none. Else a missing linked folder is kept, and so
    // is a file found in it (its path lies below the folder's); every other
    // missing record goes.
    Removals extractRemovals(const std::vector<ManagedBookmark>& missing) const;
    // Resolves every stored record (silently, with recovery), stores the
    // renewals and deletes the missing records extractRemovals() gives up.
    // Throws only when the records cannot be read; a failed write is logged.
    void updateAll() const;
    // Deletes the records with these ids (keeping their fonts' user data as
    // missing fonts) and hands the store's outcome to the completion before
    // returning.
    void remove(const std::vector<std::string>& bookmarkIds, const BookmarkStoring::Completion& completion) const;
    // Moves the files to the Trash in parallel chunks of 100 (with forceDelete,
    // deletes the ones that cannot be trashed) and hands each one moved or
    // deleted to the relation manager. The records of the files moved or
    // deleted are deleted; with forceDelete, those of every item and of the
    // alreadyFailed entries too, even when their files could not be removed.
    // failed lists this call's failures, then alreadyFailed. Never throws: a
    // failed store write is logged. The caller has opened access to the files.
    RemoveResult trash(const std::vector<TrashItem>& bookmarks, const std::vector<RemoveError>& alreadyFailed,
                       bool forceDelete, FileRelationManaging* relationManager = nullptr,
                       ProgressUpdatable* progression = nullptr) const;

    // --- Access

    using BookmarkAccessing::withAccess;
    using URLAccessing::withAccess;

    OpenAccess startAccessing(const std::vector<ManagedBookmark>& bookmarks) override;
    void storeBookmark(const std::filesystem::path& url, StorableBookmarkType type,
                       const Completion& completion) override;
    void removeBookmark(const std::filesystem::path& url, const Completion& completion) override;

    // Runs body() with access to resources that were resolved before; throws
    // Bookmarker::AccessingFailure without running it when any does not open.
    // Access is closed afterwards.
    template <typename Body>
    auto withAccess(const std::vector<Bookmarker::ResolvedResource>& resources, Body&& body) const
        -> std::invoke_result_t<Body&>
    {
        return bookmarker_->withAccess(resources, [&](bool allAccessed, const auto& outcomes) {
            return Bookmarker::requireAccess(allAccessed, outcomes, body);
        });
    }

    // Resolves the bookmarks (in practice a linked folder's one), stores
    // renewed data and runs body(url) with access to the first one reached.
    // Throws Bookmarker::AccessingFailure when any does not open,
    // Error<BookmarkError> missing when none was reached, or body's error.
    // Access is closed afterwards in every case.
    template <typename Body>
    auto resolveAndAccess(const std::vector<ManagedBookmark>& bookmarks, Body&& body)
    {
        return callThrough<const std::filesystem::path&>(
            [&](const auto& callback) { resolveAndAccessFirst(bookmarks, callback); }, body);
    }

    // Runs body(resource) with access to a linked folder whose bookmark record
    // is given: the data is resolved silently (renewed data is not stored).
    // Throws Bookmarker::MissingFailure when the folder is not reached,
    // Bookmarker::AccessingFailure when access does not open, or body's error.
    // Access is closed afterwards.
    template <typename Body>
    auto withDirectoryAccess(const ManagedBookmark& folderBookmark, Body&& body) const
        -> std::invoke_result_t<Body&, const Bookmarker::ResolvedResource&>
    {
        const Bookmarker::ResolvedResource resource = resolveFolder(folderBookmark);
        return withAccess(std::vector<Bookmarker::ResolvedResource>{resource},
                          [&]() -> decltype(auto) { return body(resource); });
    }

    // A new, unsaved record with fresh bookmark data for the item: without a
    // scope, a file found in a linked folder gets a regular bookmark and every
    // other kind a writable security-scoped one. Throws
    // Error<BookmarkCreator::CreationError>.
    ManagedBookmark makeStorableBookmark(const std::filesystem::path& url, StorableBookmarkType type,
                                         std::optional<BookmarkScope> scope = std::nullopt,
                                         const std::optional<std::string>& id = std::nullopt) const;

protected:
    void accessBookmarks(const std::vector<ManagedBookmark>& bookmarks,
                         const std::function<void(const URLs&)>& body) override;
    void softAccessBookmarks(const std::vector<ManagedBookmark>& bookmarks,
                             const std::function<void(const Files&)>& body) override;
    void accessURL(const std::filesystem::path& url, bool writable,
                   const std::function<void(const std::filesystem::path&)>& body) override;

private:
    // Resolves silently with recovery and stores the renewed data.
    Changes prepare(const std::vector<ManagedBookmark>& bookmarks) const;
    void resolveAndAccessFirst(const std::vector<ManagedBookmark>& bookmarks,
                               const std::function<void(const std::filesystem::path&)>& body) const;
    Bookmarker::ResolvedResource resolveFolder(const ManagedBookmark& folderBookmark) const;
    std::optional<RemoveError> trashItem(const TrashItem& item, bool forceDelete) const;

    std::shared_ptr<Bookmarker> bookmarker_;
    std::shared_ptr<BookmarkStoring> storage_;
    std::shared_ptr<DirAccesssing> dirAccessor_;
    bool allowRecovery_ = true;
};

} // namespace glyphora
