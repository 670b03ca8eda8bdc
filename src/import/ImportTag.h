#pragma once
// The tags an import gives the faces of a file, carried by their ids: the
// sources hand them over with every file found, style detection adds the
// style tags, and the store wants them in their storable form. Only the
// fonts of tags stored by membership keep them; the others (all fonts, the
// system's fonts, inverses...) follow from queries and are dropped here.
// The ids and their kinds are the library's tags' own.

#include "library/Tag.h"
#include "parsing/FontTrait.h"
#include "storage/SanitizedTag.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

struct ImportTag {
    using Kind = Tag::Kind;

    // The fixed ids an import uses.
    static std::string all() { return Tag::all().id(); }
    static std::string recent() { return Tag::recent().id(); }
    static std::string fontBook() { return Tag::fontBook().id(); }

    // "style/serif" and so on.
    static std::string style(FontTrait::Style style) { return Tag::style(style).id(); }
    // A linked folder's id: "//" and the folder's path without its leading "/".
    static std::string directory(std::string_view folderPath) { return Tag::fromDirectoryPath(folderPath).id(); }

    // The kind of an id, as the tag it names reads; none for an id that names
    // no tag (empty once trimmed).
    static std::optional<Kind> kind(std::string_view id);

    // The storable form, in order: user-owned kinds (style, custom) cleaned,
    // dropped when nothing is left; the program's kinds kept whole; the kinds
    // whose fonts follow from queries dropped.
    static std::vector<SanitizedTag> storableTags(const std::vector<std::string>& ids);
};

} // namespace glyphora
