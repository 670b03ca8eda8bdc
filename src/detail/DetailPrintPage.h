#pragma once
// The arithmetic of the printed detail page: the font's preview at the
// configured size across the page, then, 20 points lower, a table of the
// font's facts inside a frame of two horizontal lines, narrower than the
// page and centred. The page is one page whose height follows its content.
// Pure functions; the page view (detail/qt/DetailPrintView) draws from them.

#include "foundation/Geometry.h"
#include "preview/DisplayConfig.h"

#include <string>
#include <utility>
#include <vector>

namespace glyphora {

namespace DetailPrintPage {

// Between the preview and the frame, and between the frame and the table.
inline constexpr double spacing = 20;
// Longer values are cut to this many characters and an ellipsis.
inline constexpr std::size_t maximumValueLength = 300;
// A configuration without a positive size prints at this one.
inline constexpr double fallbackPointSize = 8;

// The point size the page lays out with: the configured one, or the
// fallback when it is not a positive number.
double pointSize(const DisplayConfig& config);

// The preview's height at the page width, truncated to whole points: the
// sample's line (with auto size shrunk to fit the width) plus room around
// it, never below 84 points.
double previewHeight(const DisplayConfig& config, double pageWidth);

// The facts table's width and left edge on the page: 70 % of the page but
// at least 300 points and never wider than the page, both rounded.
struct TablePlacement {
    double width = 0;
    double x = 0;
    friend bool operator==(const TablePlacement&, const TablePlacement&) = default;
};
TablePlacement tablePlacement(double pageWidth);

struct Frames {
    Rect preview; // on the page
    Rect border;  // on the page: the two lines run along its top and bottom
    Rect table;   // inside the border
    double pageHeight = 0;
};
// Every frame for a page width and the height the table takes at its width.
Frames layout(const DisplayConfig& config, double pageWidth, double tableHeight);

// A value as printed: at most maximumValueLength user-perceived characters,
// followed by "…" when it had more.
std::string printedValue(const std::string& value);
using Row = std::pair<std::string, std::string>; // key, value
std::vector<Row> printedRows(std::vector<Row> rows);

} // namespace DetailPrintPage

} // namespace glyphora
