#pragma once
// The colours of a preview: a style and two optional custom colours. The
// foreground also fills exported glyphs.

#include "foundation/SRGBColor.h"

#include <optional>

namespace glyphora {

struct DisplayTheme {
    enum class Style { day, night, systemLight, systemDark };

    Style style = Style::day;
    std::optional<SRGBColor> foreground;
    std::optional<SRGBColor> background;

    friend bool operator==(const DisplayTheme&, const DisplayTheme&) = default;
};

} // namespace glyphora
