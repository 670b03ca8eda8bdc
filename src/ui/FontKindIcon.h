#pragma once
// The format icon that the font table shows for a row whose fonts share one
// coarse format: one picture for dark and one for light themes, shown
// untinted. The pictures live with the program's images; this table names
// them.

#include "parsing/BasicFontFormat.h"

#include <string>

namespace glyphora {

// An image of the program's own resources, named by its asset name.
struct ImageResource {
    std::string name;
    friend bool operator==(const ImageResource&, const ImageResource&) = default;
};

// The icon of a format for a dark (isDark) or light theme. Each resource is
// made once and shared: asking again answers the same object. Any thread.
const ImageResource& kindIcon(const BasicFontFormat& format, bool isDark);

} // namespace glyphora
