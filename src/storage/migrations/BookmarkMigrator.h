#pragma once
// The steps of the data migration that rewrite stored bookmarks: one
// record's path, data, kind and scope; pairs of records; the container flag;
// and the removal of imported files under "/System/" that the current
// version never read again. Each call opens the calling thread's instance of
// its configuration and writes in one transaction of its own.

#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedBookmark.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

class BookmarkMigrator {
public:
    explicit BookmarkMigrator(DatabaseConfiguration config);
    virtual ~BookmarkMigrator() = default;

    // Gives the stored record the path and data, the kind's flags and the
    // scope's writability. A record deleted meanwhile is left alone.
    virtual void update(const ManagedBookmark& bookmark, const std::string& path, const Bytes& data,
                        StorableBookmarkType type, BookmarkScope scope);
    // For each pair (target, source) in order: the target takes the source's
    // path and data, its kind when the source has one, and is writable only
    // when the source is explicit and writable.
    virtual void replace(const std::vector<std::pair<ManagedBookmark, ManagedBookmark>>& pairs);
    // Clears the container flag of imported files that hold fewer than two fonts.
    virtual void resetContainers();
    // Removes the imported files under "/System/" whose fonts were last read
    // at a data version below `below`, recording their fonts as missing, and
    // returns one line per file: "<path> - <font names joined by ", ">".
    // Nothing to remove writes nothing. Throws
    // Error<BookmarkRepo::RecursiveWriteError> inside a write transaction.
    virtual std::vector<std::string> removeSystemFonts(std::int64_t below);

private:
    DatabaseConfiguration config_;
};

} // namespace glyphora
