#pragma once
// Bookmark records read from the library database. Each call opens the
// calling thread's instance of its configuration, so what it returns belongs
// to that thread's view of the store.

#include "locations/BookmarkRecordSource.h"
#include "storage/DatabaseConfiguration.h"

#include <memory>
#include <optional>

namespace glyphora {

class Database;

class DatabaseBookmarkRecords final : public BookmarkRecordSource {
public:
    // Without a configuration, every call opens the default one.
    explicit DatabaseBookmarkRecords(std::optional<DatabaseConfiguration> configuration = std::nullopt);

    std::vector<ManagedBookmark> allBookmarks() override;
    std::vector<ManagedBookmark> bookmarks(StorableBookmarkType type) override;
    std::optional<ManagedBookmark> bookmark(const ManagedFont& font) override;

private:
    std::shared_ptr<Database> open() const;

    std::optional<DatabaseConfiguration> configuration_;
};

} // namespace glyphora
