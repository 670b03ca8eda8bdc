#pragma once
// A right click on a font list, as the list tells it to the maker of its
// font context menu: how many fonts the menu concerns and which row the
// pointer is on. fontMenuOrigin() (window/FontMenuOrigin.h) turns it into
// the menu's origin.

#include <cstddef>
#include <optional>
#include <string>

namespace glyphora {

struct FontMenuClick {
    // How many fonts the menu concerns (the selection, or the clicked row's).
    std::size_t fontCount = 0;
    // The font of the row or cell under the pointer; none on a family row.
    std::optional<std::string> clickedFontID;
    // The click was on a family row and the menu concerns that family's
    // fonts alone (not a selection of other rows besides).
    bool familyRowAlone = false;
};

} // namespace glyphora
