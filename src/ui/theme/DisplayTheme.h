#pragma once
// What colours the program right now: one of the four built-in looks and the
// preview colours the user picked (each optional). Preview cells and display
// settings carry it and compare it to decide whether to redraw.

#include "foundation/SRGBColor.h"

#include <array>
#include <optional>

namespace glyphora {

struct DisplayTheme {
    enum class Style { day, night, systemLight, systemDark };
    static constexpr std::array<Style, 4> allStyles{Style::day, Style::night, Style::systemLight, Style::systemDark};

    Style style = Style::day;
    std::optional<SRGBColor> foreground;
    std::optional<SRGBColor> background;

    friend bool operator==(const DisplayTheme&, const DisplayTheme&) = default;
};

} // namespace glyphora
