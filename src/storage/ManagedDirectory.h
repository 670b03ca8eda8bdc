#pragma once
// A linked (watched) folder. No primary key: references use the hidden key.

#include "foundation/DirectoryOptions.h"
#include "storage/StoredObject.h"

namespace glyphora {

class Database;
struct ManagedBookmark;
struct ManagedTag;

struct ManagedDirectory {
    static constexpr ClassInfo info{"ManagedDirectory", "directory", ""};

    ObjectKey key = 0;
    Link<ManagedBookmark> bookmark;
    Link<ManagedTag> tag;
    bool isRecursive = true;
    bool skipsHidden = true;
    bool skipsPackages = true;

    ManagedDirectory() = default;
    // A new, unsaved record; each option is on only when its bit is set.
    ManagedDirectory(Link<ManagedBookmark> bookmark, Link<ManagedTag> tag, DirectoryOptions options)
        : bookmark(bookmark), tag(tag), isRecursive(options.contains(DirectoryOptions::recursive)),
          skipsHidden(options.contains(DirectoryOptions::skipHidden)),
          skipsPackages(options.contains(DirectoryOptions::skipPackages))
    {
    }

    template <typename Self, typename Visit>
    static void fields(Self& self, Visit&& visit)
    {
        visit("bookmark", self.bookmark);
        visit("tag", self.tag);
        visit("isRecursive", self.isRecursive);
        visit("skipsHidden", self.skipsHidden);
        visit("skipsPackages", self.skipsPackages);
    }

    // True when the record has a tag whose name begins with "//".
    bool tagNameHasDoubleSlash(Database& database) const;
};

} // namespace glyphora
