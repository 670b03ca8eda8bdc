#pragma once
// The tags an import gives the faces of a file, carried by their ids: the
// sources hand them over with every file found, style detection adds the
// style tags, and the store wants them in their storable form. Only the
// fonts of tags stored by membership keep them; the others (all fonts, the
// system's fonts, inverses...) follow from queries and are dropped here.

#include "parsing/FontTrait.h"
#include "storage/SanitizedTag.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

struct ImportTag {
    // The kinds of tag an id stands for.
    enum class Kind {
        directory, subdir, style, custom, quickCollection, active, tempActive, recent,
        inverse, all, tagged, system, user, fontBook, manual,
    };

    // The fixed ids.
    static constexpr std::string_view all = "glyphora/all";
    static constexpr std::string_view tagged = "glyphora/tagged";
    static constexpr std::string_view quickCollection = "quick-collection";
    static constexpr std::string_view active = "glyphora/active";
    static constexpr std::string_view tempActive = "glyphora/active/temporary";
    static constexpr std::string_view system = "glyphora/system";
    static constexpr std::string_view user = "glyphora/user";
    static constexpr std::string_view recent = "glyphora/recent";
    static constexpr std::string_view fontBook = "//font-book";
    static constexpr std::string_view manual = "//manual";

    // "style/serif" and so on.
    static std::string style(FontTrait::Style style);
    // A linked folder's id: "//" and the folder's path without its leading "/".
    static std::string directory(std::string_view folderPath);

    // The kind of an id: the fixed ids, "!" before an inverse, "style/" and a
    // style name, a "///" between a location and a subfolder, "/" at the start
    // of a folder; any other id names a user's tag.
    static Kind kind(std::string_view id);

    // The storable form, in order: user-owned kinds (style, custom) cleaned,
    // dropped when nothing is left; the program's kinds kept whole; the kinds
    // whose fonts follow from queries dropped.
    static std::vector<SanitizedTag> storableTags(const std::vector<std::string>& ids);
};

} // namespace glyphora
