#pragma once
// The style values every view shares: the fonts of the interface's text
// roles, two layout measures, the timing curves and the drop shadows. Plain
// values here, for tests and for the Qt-free layout code; ui/qt/InterfaceFonts
// makes QFonts, easing curves and shadow effects of them.

#include <array>
#include <cstdint>
#include <string_view>

namespace glyphora::InterfaceStyle {

// The text roles of the interface, each a size in the kit's units and a weight.
enum class FontRole : std::uint8_t {
    header,      // 16 semibold: the header label, the variation-axis panel, the family editor
    titleItem,   // 14 medium: the window's title item
    regular,     // 13: regular and value labels, cell titles, drag images, tables
    title,       // 13 medium: title labels
    techValue,   // the regular font for technical values (tabular digits)
    mediumSmall, // 12 medium: value editors, buttons, information tables
    count,       // 11 medium: count badges of the sidebar, size sliders, tag cells
    countDigits, // the count font for measurements (tabular digits)
    badge,       // 11 bold: the count badge on drag images
    mini,        // the desktop's small size: secondary menu text, alert lists
    printLabel,  // 9: labels of printed detail pages
    tiny,        // 6.5 medium: the footer of printed pages
};

enum class FontWeight : std::uint8_t { regular, medium, semibold, bold };

struct FontSpec {
    // 0: the desktop's small font size (mini).
    double size = 0;
    FontWeight weight = FontWeight::regular;
    // OpenType features the role asks for ("tnum"). Qt 6.4 cannot switch
    // features on in interface fonts; the roles use the plain font, whose
    // digits the tests check for equal advances.
    std::array<std::string_view, 3> features{};
};

constexpr FontSpec fontSpec(FontRole role)
{
    switch (role) {
    case FontRole::header:
        return {16, FontWeight::semibold, {}};
    case FontRole::titleItem:
        return {14, FontWeight::medium, {}};
    case FontRole::regular:
        return {13, FontWeight::regular, {}};
    case FontRole::title:
        return {13, FontWeight::medium, {}};
    case FontRole::techValue:
        return {13, FontWeight::regular, {"tnum", "cv12", "ss01"}};
    case FontRole::mediumSmall:
        return {12, FontWeight::medium, {}};
    case FontRole::count:
        return {11, FontWeight::medium, {}};
    case FontRole::countDigits:
        return {11, FontWeight::medium, {"tnum"}};
    case FontRole::badge:
        return {11, FontWeight::bold, {}};
    case FontRole::mini:
        return {0, FontWeight::regular, {}};
    case FontRole::printLabel:
        return {9, FontWeight::regular, {}};
    case FontRole::tiny:
        return {6.5, FontWeight::medium, {}};
    }
    return {};
}

// The main view's content starts this far below the top of its container.
inline constexpr double topContentInset = 40;
// The spacing shared by the lists, the detail pane, the character grid and
// the pairing studio.
inline constexpr double layoutInset = 7;

// A cubic Bézier timing curve by its two control points.
struct TimingCurve {
    double c1x, c1y, c2x, c2y;
};
// Cells, sliders, the modal overlay, the table, toggles, indicators.
inline constexpr TimingCurve quickEaseOut{0.03, 0.64, 0, 1};
// Badges, buttons, the title bar, the search field, the normal fade-in.
inline constexpr TimingCurve softEaseOut{0.39, 0.33, 0.34, 1};
// The slow fade-in; its first point lies beyond x = 1 on purpose.
inline constexpr TimingCurve overshootCurve{1.1, 0, 0.6, 0.8};
// The durations of the two fade-ins, in seconds.
inline constexpr double normalFadeIn = 0.4;
inline constexpr double slowFadeIn = 0.8;

// A black drop shadow.
struct ShadowSpec {
    double opacity;
    double offsetX, offsetY;
    double blurRadius;
};
// Snapshot views of route transitions.
inline constexpr ShadowSpec faintShadow{0.01, 0, 10, 10};
// The modal overlay and snapshot views of route transitions.
inline constexpr ShadowSpec deepShadow{0.16, 0, 35, 35};

} // namespace glyphora::InterfaceStyle
