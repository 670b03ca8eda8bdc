#pragma once
// The named collections of fonts that a desktop keeps for every program: the
// source from which the library makes tags of them. Linux desktops keep none
// (fontconfig knows fonts, not collections of them), so the desktop's source
// is always empty; tests hand in sources of their own.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class SystemFontCollections {
public:
    // The names of the desktop's own lists (every font, the user's fonts, the
    // recently used fonts), which are no collections of the user's.
    static constexpr std::string_view allFontsName = "AllFonts";
    static constexpr std::string_view userFontsName = "User";
    static constexpr std::string_view recentlyUsedName = "RecentlyUsed";

    virtual ~SystemFontCollections() = default;

    // Every collection name, in the desktop's order, its own lists among them.
    virtual std::vector<std::string> collectionNames() const = 0;
    // The PostScript names of the named collection's fonts, disabled fonts
    // included and each font once; fonts without a PostScript name are left
    // out. None when the collection cannot be opened or listed.
    virtual std::optional<std::vector<std::string>> fontNames(std::string_view collectionName) const = 0;

    // The desktop's collections: none on Linux.
    static std::shared_ptr<const SystemFontCollections> desktop();
};

} // namespace glyphora
