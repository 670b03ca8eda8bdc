#pragma once
// What the location code reads of the stored bookmark records. Records are
// plain values read on the calling thread; they carry no connection to the
// store. DatabaseBookmarkRecords reads them from the library database; any
// other store of bookmark records can stand behind this interface.

#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"
#include "storage/StorableBookmarkType.h"

#include <optional>
#include <vector>

namespace glyphora {

class BookmarkRecordSource {
public:
    virtual ~BookmarkRecordSource() = default;

    // Every stored bookmark, in store order. Throws when the store cannot be read.
    virtual std::vector<ManagedBookmark> allBookmarks() = 0;
    // The stored bookmarks of one kind, in store order. Throws as above.
    virtual std::vector<ManagedBookmark> bookmarks(StorableBookmarkType type) = 0;
    // The bookmark record of a stored font's file; none when the font has none
    // (or it was deleted). Throws as above.
    virtual std::optional<ManagedBookmark> bookmark(const ManagedFont& font) = 0;
};

} // namespace glyphora
