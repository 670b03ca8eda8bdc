#pragma once
// The colour palettes of a colour font: one label per palette entry and the
// palettes themselves, each a list of sRGB colours, one per entry. Palette 0
// is the font's default. A fractional position between two palettes mixes
// them, which the palette slider uses to move smoothly from one to the next.

#include "foundation/SRGBColor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct FontPalette {
    struct Preset {
        std::optional<std::string> name;     // the palette's label
        std::optional<std::uint32_t> props;  // the palette's type flags, as stored
        std::vector<SRGBColor> colors;       // one per palette entry, in entry order

        // "Preset(<name or ?>, <flags or 0>, [[r, g, b, a], ...])", each
        // component written as the shortest decimal that reads back as the
        // same double, whole numbers with ".0": Preset(?, 0, [[1.0, 0.0, 0.0, 1.0]]).
        std::string description() const;

        friend bool operator==(const Preset&, const Preset&) = default;
    };

    std::vector<std::optional<std::string>> colors;  // one label per palette entry
    std::vector<Preset> presets;                     // in table order

    // One colour per entry of preset ⌊position⌋, each mixed component by
    // component (alpha too) with the same entry of the next preset, by the
    // fraction position − ⌊position⌋. An entry the next preset lacks keeps
    // the lower colour, and so does every entry when there is no next preset;
    // a position that names no preset (negative, too large, not finite)
    // gives an empty list.
    static std::vector<SRGBColor> blendedColors(const std::vector<Preset>& presets, double position);

    friend bool operator==(const FontPalette&, const FontPalette&) = default;
};

} // namespace glyphora
