#pragma once
// The named collections of fonts that the desktop itself keeps for every
// program. Linux desktops keep none: fontconfig knows fonts, not collections
// of them, so the list is always empty and the library imports no such tags.

#include <string>
#include <vector>

namespace glyphora {

class SystemFontCollections {
public:
    struct Collection {
        // The collection's name as the desktop shows it.
        std::string name;
        // The PostScript names of its fonts.
        std::vector<std::string> fontNames;
        bool operator==(const Collection&) const = default;
    };

    // Every named collection, without the desktop's own lists of all fonts,
    // of the user's fonts and of recently used fonts.
    static std::vector<Collection> all();
};

} // namespace glyphora
