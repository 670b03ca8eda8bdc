#pragma once
// The bookmark of an imported file or folder.

#include "storage/StorableBookmarkType.h"
#include "storage/StoredObject.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace glyphora {

struct ManagedFont;
struct ManagedDirectory;

struct ManagedBookmark {
    static constexpr ClassInfo info{"ManagedBookmark", "bookmark", "id"};

    ObjectKey key = 0;
    std::string id;
    std::string path;
    Bytes data;
    bool isDirectory = false;
    // Library content (a font file or a folder of fonts), not the user scripts folder.
    bool isImported = false;
    // Chosen by the user, as opposed to found inside a chosen folder.
    bool isExplicit = false;
    bool isWritable = false;
    // The file holds two or more faces.
    bool isContainer = false;
    // The data-migration level the record has been through.
    std::int64_t migration = 0;

    template <typename Self, typename Visit>
    static void fields(Self& self, Visit&& visit)
    {
        visit("id", self.id);
        visit("path", self.path, indexed);
        visit("data", self.data);
        visit("isDirectory", self.isDirectory);
        visit("isImported", self.isImported);
        visit("isExplicit", self.isExplicit);
        visit("isWritable", self.isWritable);
        visit("isContainer", self.isContainer);
        visit("migration", self.migration);
    }

    // Faces read from this file (ManagedFont.bookmark).
    static constexpr BackLinkOf<ManagedBookmark, ManagedFont> fonts{"fonts", "bookmark"};
    // The linked folder record using this bookmark (ManagedDirectory.bookmark).
    static constexpr BackLinkOf<ManagedBookmark, ManagedDirectory> dir{"dir", "bookmark"};

    // The path, ending in "/" when the bookmark is of a folder.
    std::filesystem::path url() const;
    // The path a file URL stands for, as bookmarks store it and queries
    // compare it: lexically normal, without a trailing "/" except for the root.
    static std::string pathOf(const std::filesystem::path& url);

    // The kind the flags stand for: a folder that is explicit is an imported
    // folder or the scripts folder; a file that is imported is an explicitly
    // or implicitly imported file; anything else has no kind.
    std::optional<StorableBookmarkType> storableType() const;
    // Sets the flags of the kind. A folder kind also clears isContainer; no
    // kind touches isWritable.
    void setStorableType(StorableBookmarkType type);
    // regular when not explicit, else secureWritable when writable, else secureReadable.
    BookmarkScope scope() const;
    // Sets isWritable to whether the scope is secureWritable; isExplicit stays.
    void setScope(BookmarkScope scope);
};

} // namespace glyphora
