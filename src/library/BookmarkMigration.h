#pragma once
// The bookmark steps of the data migration of a library left by an early
// version: every stored bookmark is made again, first those of the linked
// folders, then, with the folders open, those of all font files. A bookmark
// that cannot be made again goes: a folder's together with its linked folder
// record, a file's together with its fonts, which become missing-font
// records, so that nothing stays that the program could no longer open.
//
// Without a sandbox every readable file could be read without a scope of its
// own, which would turn the files the user imported one by one into files
// found in a folder. So a readable font file counts as reached through a
// folder (a regular bookmark, implicitly imported) when it lies inside one of
// the linked folders, or was not stored as imported on its own (it came from
// the system's font list), or the system's font list handed it over; any
// other file gets a bookmark of its own (explicitly imported). A folder gets
// a writable bookmark when the user may write it (access(2)).
//
// Runs on the calling thread (the storage queue), apart from the first pass
// over the font files, which runs in parallel chunks and touches no store.
// Each store change is one write transaction; removals are separate ones.

#include "foundation/ProgressUpdatable.h"
#include "locations/BookmarkManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedBookmark.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

class BookmarkMigration {
public:
    // Font files are made again in parallel chunks of this many.
    static constexpr std::size_t chunkSize = 10;

    // Whether the user may write into the folder.
    using WritableCheck = std::function<bool(const std::filesystem::path& folder)>;

    // `bookmarker` is the run's manager (recovery off) over `repo`; `config`
    // is the store both work on. Without a check, access(2) with W_OK.
    BookmarkMigration(std::shared_ptr<BookmarkManager> bookmarker, std::shared_ptr<BookmarkRepo> repo,
                      DatabaseConfiguration config, WritableCheck isWritable = nullptr);

    // The manager a run of the program uses: the bookmark repository of the
    // default store, the shared location accessor and no recovery.
    static BookmarkMigration make();

    // Makes the linked folders' bookmarks again. Throws when the store cannot
    // be read or the new records cannot be stored; a folder that cannot be
    // reached is logged and removed.
    void migrateDirectories();
    // Opens the folders that are not library locations (the scripts folder)
    // and makes the font files' bookmarks again. Throws
    // Bookmarker::AccessingFailure, before any file is touched, when one of
    // those folders does not open.
    void migrateBookmarksWithFolderAccess(ProgressUpdatable* progression);
    // Makes every font file's bookmark again; one progress unit per file
    // resolved and one per file made again. A file that cannot be made again
    // is logged and removed, its fonts becoming missing-font records.
    void migrateBookmarks(ProgressUpdatable* progression);

private:
    struct Pair {
        ManagedBookmark old;
        std::optional<ManagedBookmark> made;
    };

    std::optional<ManagedBookmark> migrateDirectoryBookmark(const ManagedBookmark& bookmark);
    ManagedBookmark recreateDirectoryBookmark(const std::filesystem::path& url);
    std::optional<ManagedBookmark> recreateFileBookmark(const BookmarkManager::ResolveResult::Resource& resolved,
                                                        const std::vector<std::string>& folderPrefixes,
                                                        ProgressUpdatable* progression) const;
    void migrateExplicitBookmark(Pair& pair);
    std::optional<ManagedBookmark> recreateExplicitBookmark(const std::filesystem::path& url) const;
    // Deletes the records, recording their fonts as missing; a failure is
    // logged with `failureText`.
    void removeRecords(const std::vector<ManagedBookmark>& records, const char* failureText);
    void store(const std::vector<Pair>& pairs);

    std::shared_ptr<BookmarkManager> bookmarker_;
    std::shared_ptr<BookmarkRepo> repo_;
    DatabaseConfiguration config_;
    WritableCheck isWritable_;
};

} // namespace glyphora
