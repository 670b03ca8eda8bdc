#pragma once
// The clean-up after every change of stored bookmarks. Fonts, linked folders,
// folder tags and families hang on bookmarks: what lost its bookmark goes,
// and fonts and folders whose bookmark moved take the folder tags of their
// new place. Both steps run inside a write transaction that the caller holds.
//
// The ids of the fonts a clean-up deleted are announced as "didRemovedFonts"
// once that transaction has committed, never before and never after a
// rollback: the writer calls announceRemovedFonts() after its write returns.

#include "storage/ManagedBookmark.h"

#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class Database;

class BookmarkRelationManager {
public:
    // The notification and its user-info key: "ids", the removed fonts' ids.
    static constexpr const char* didRemovedFonts = "didRemovedFonts";
    static constexpr const char* idsKey = "ids";

    virtual ~BookmarkRelationManager() = default;

    // Deletes the linked folders without a bookmark with their tags, then the
    // fonts without a bookmark (recorded first as missing fonts when
    // markMissing and they carry user data), then the families without fonts,
    // custom ones included. Returns the deleted fonts' ids in the database's order.
    virtual std::vector<std::string> removeOrphans(bool markMissing, const std::shared_ptr<Database>& db);

    // For bookmarks whose path just changed: a linked folder's tag takes the
    // new path as its name (a tag named "//..." keeps its name); the fonts of
    // a file lose their folder tags (names beginning with "/") and take those
    // of the linked folders that now contain the file.
    virtual void renewFolderTags(const std::vector<ManagedBookmark>& bookmarks, const std::shared_ptr<Database>& db);

    // Posts "didRemovedFonts" with the ids on the default notification centre,
    // without a sender, on the calling thread.
    static void announceRemovedFonts(const std::vector<std::string>& ids);
};

} // namespace glyphora
