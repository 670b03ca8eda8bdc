#pragma once
// The repository of stored bookmarks of font files and folders: counts,
// lists, finds, makes, saves, renews and removes them. Every write ends with
// the clean-up of what lost its bookmark (BookmarkRelationManager) in the
// same transaction, and after the commit announces the removed fonts as
// "didRemovedFonts" (also when there are none). Paths are matched exactly.
//
// It keeps no database instance: each call opens the calling thread's
// instance of its configuration, and what it returns belongs to that thread.

#include "foundation/StorePredicate.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkStoring.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/live/LiveResults.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace glyphora {

class BookmarkRepo : public BookmarkStoring {
public:
    enum class RecursiveWriteError {
        recursiveWrite, // a write asked for while this thread's instance is writing
    };

    // Bookmarks whose boolean field `name` holds `value`.
    static StorePredicate flag(const char* name, bool value);

    // Without a configuration, every call opens the default one.
    explicit BookmarkRepo(std::shared_ptr<BookmarkRelationManager> relationManager,
                          std::optional<DatabaseConfiguration> dbConfig = std::nullopt);

    // The number of stored bookmarks; 0 when the database cannot be opened.
    virtual std::int64_t count();
    std::vector<ManagedBookmark> allBookmarks() override;
    std::vector<ManagedBookmark> bookmarks(StorableBookmarkType type) override;
    virtual std::shared_ptr<LiveResults<ManagedBookmark>> fileBookmarks();
    // The bookmark whose path is exactly the URL's.
    std::optional<ManagedBookmark> bookmark(const std::filesystem::path& url) override;
    std::optional<ManagedBookmark> bookmark(Link<ManagedBookmark> link) override;
    // The bookmarks whose path begins with the text, byte for byte: no "/" is
    // added, so "/a/b" also finds "/a/bc/x.otf".
    virtual std::shared_ptr<LiveResults<ManagedBookmark>> bookmarksUnder(const std::string& prefix);
    // The records of the ids, in their order; unknown ids are skipped.
    virtual std::vector<ManagedBookmark> bookmarks(const std::vector<std::string>& ids);
    // Imported files whose fonts were last read at a data version below the level.
    virtual std::shared_ptr<LiveResults<ManagedBookmark>> importedFilesNeedingMigration(std::int64_t below);

    // A new, unsaved record with a fresh UUID (or the given id).
    ManagedBookmark makeBookmark(const std::filesystem::path& url, const Bytes& data, StorableBookmarkType type,
                                 BookmarkScope scope, const std::optional<std::string>& id = std::nullopt) override;

    // Stores new records and writes the changed properties of stored ones (by id).
    void save(const std::vector<ManagedBookmark>& bookmarks, const Completion& completion) override;
    // Deletes the records with these ids (no check for a write under way).
    void remove(const std::vector<std::string>& ids, bool markMissing, const Completion& completion) override;
    void remove(const std::vector<ManagedBookmark>& bookmarks, bool markMissing,
                const Completion& completion) override;
    // Deletes the records to remove, then gives each record still stored its
    // new path and data and renews the folder tags of what moved.
    void save(const std::vector<BookmarkUpdate>& updates, const std::vector<ManagedBookmark>& removing,
              bool markMissing, const Completion& completion) override;

private:
    std::shared_ptr<Database> open();
    // Refuses a nested write, runs the write step and announces the removed fonts.
    void guardedWrite(const std::vector<ManagedBookmark>& adding, const std::vector<ManagedBookmark>& removing,
                      const std::vector<BookmarkUpdate>& updates, bool markMissing, const Completion& completion);

    std::shared_ptr<BookmarkRelationManager> relationManager_;
    std::optional<DatabaseConfiguration> dbConfig_;
    StorePredicate pathPredicate_;
    StorePredicate dirPredicate_;
    StorePredicate implicitPredicate_;
    StorePredicate explicitPredicate_;
};

} // namespace glyphora
