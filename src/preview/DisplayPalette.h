#pragma once
// The palette choice of a colour font preview: one of the font's palettes by
// index, or colours that replace the palette entries 0, 1, 2... in order
// (the mix of two palettes while the palette slider stands between them).

#include "foundation/SRGBColor.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace glyphora {

struct DisplayPalette {
    struct Preset {
        std::int64_t index = 0;
        friend bool operator==(const Preset&, const Preset&) = default;
    };
    struct Colors {
        std::vector<SRGBColor> colors;
        friend bool operator==(const Colors&, const Colors&) = default;
    };

    std::variant<Preset, Colors> value;

    static DisplayPalette preset(std::int64_t index) { return DisplayPalette{Preset{index}}; }
    static DisplayPalette colors(std::vector<SRGBColor> colors) { return DisplayPalette{Colors{std::move(colors)}}; }

    friend bool operator==(const DisplayPalette&, const DisplayPalette&) = default;
};

} // namespace glyphora
