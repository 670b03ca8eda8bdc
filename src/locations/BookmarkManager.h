#pragma once
// Resolves batches of stored bookmark records: in parallel chunks of 10, each
// through the Bookmarker, sorting them into missing, renewed (stale and made
// again) and resolved ones. It tells the location accessor about linked
// folders that moved, and when files reached through a linked folder have
// become unreadable it asks the accessor to reopen the folders and tries
// those bookmarks once more. It writes nothing to the store: keeping renewed
// data and dropping missing records is its callers' next step.
//
// Records are plain values owned by the caller; the workers read only their
// data and the scope taken from them up front, and every other field is read
// on the calling thread. The caller keeps the records unchanged for the call.

#include "foundation/ProgressUpdatable.h"
#include "locations/BookmarkRecordSource.h"
#include "locations/Bookmarker.h"
#include "locations/DirAccesssing.h"
#include "storage/BookmarkStoring.h"
#include "storage/ManagedBookmark.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

namespace glyphora {

class BookmarkManager {
public:
    static constexpr std::size_t chunkSize = 10;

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

    // dirAccessor may be null: then no folder access is reopened and no moved
    // folder is reported.
    BookmarkManager(std::shared_ptr<Bookmarker> bookmarker, std::shared_ptr<BookmarkRecordSource> storage,
                    std::shared_ptr<DirAccesssing> dirAccessor, bool allowRecovery);

    // The program's usual manager: a Bookmarker over the shared accessors whose
    // resolver looks for moved files in the stored linked folders, and recovery
    // allowed.
    static BookmarkManager make(std::shared_ptr<BookmarkRecordSource> storage,
                                std::shared_ptr<DirAccesssing> dirAccessor = nullptr);

    const std::shared_ptr<Bookmarker>& bookmarker() const noexcept { return bookmarker_; }
    const std::shared_ptr<BookmarkRecordSource>& storage() const noexcept { return storage_; }
    const std::shared_ptr<DirAccesssing>& dirAccessor() const noexcept { return dirAccessor_; }
    bool allowRecovery() const noexcept { return allowRecovery_; }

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

private:
    std::shared_ptr<Bookmarker> bookmarker_;
    std::shared_ptr<BookmarkRecordSource> storage_;
    std::shared_ptr<DirAccesssing> dirAccessor_;
    bool allowRecovery_ = true;
};

} // namespace glyphora
