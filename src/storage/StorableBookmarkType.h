#pragma once
// The kinds and scopes of stored bookmarks. Neither is stored by itself: a
// bookmark record's flags stand for them (see ManagedBookmark).

#include "platform/facilities/bookmarks/FileBookmark.h"

#include <cstdint>

namespace glyphora {

enum class StorableBookmarkType {
    importedDirectory,      // a folder the user linked to the library
    implicitlyImportedFile, // a font file found inside a linked folder
    explicitlyImportedFile, // a font file the user imported by itself
    scriptingDirectory,     // the user-scripts folder the user granted access to
};

// How a bookmark is made and resolved.
enum class BookmarkScope { regular, secureReadable, secureWritable };

// The bookmark-creation options of the scope.
constexpr std::uint32_t creationOptions(BookmarkScope scope)
{
    switch (scope) {
    case BookmarkScope::regular: return 0;
    case BookmarkScope::secureReadable:
        return FileBookmark::withSecurityScope | FileBookmark::securityScopeAllowOnlyReadAccess;
    case BookmarkScope::secureWritable: return FileBookmark::withSecurityScope;
    }
    return 0;
}

} // namespace glyphora
