#pragma once
// The sidebar's measures: row heights by the sidebar size mode, the padding
// and indentation of cells and disclosure triangles, the rounded selection
// under a row and the text sizes of a tag row. The views read them here so
// that the numbers are tested without widgets.
//
// The size mode is the preference Preferences::sidebarSizeMode(): 1 small,
// 2 medium, 3 large; a missing or non-integer value reads as its default.

#include "foundation/Geometry.h"
#include "foundation/Preferences.h"

#include <cstdint>

namespace glyphora::SidebarMetrics {

std::int64_t sizeMode(const Preferences& prefs);

// Cell size classes: 0 small, 1 medium, 2 large.
int sizeClass(std::int64_t sizeMode);
// The title's point size of a size class (11, 13, 15); the count is 2 less.
double titleFontSize(int sizeClass);
double countFontSize(int sizeClass);

inline constexpr double baseRowHeight = 30;
inline constexpr double groupRowHeight = 32;
// Tag rows: the base height, 4 more in the large mode, 4 less in the small one.
double rowHeight(std::int64_t sizeMode);

// The corner radius of a row's selection and of the context-menu outline.
inline constexpr double rowCornerRadius = 7;
// The selection sits this far inside the row on each side and at top and bottom.
inline constexpr double selectionInsetX = 6;
inline constexpr double selectionInsetY = 1;

// Horizontal padding of cells and triangles, and the indentation per level.
inline constexpr double framePadding = 15;
inline constexpr double indentationPerLevel = 10;

// The cell of a row at `level` (0 for the top level) in an outline `width`
// wide: left to right, or mirrored.
Rect cellFrame(const Rect& row, int level, bool rightToLeft);
// The disclosure triangle's frame of a row, `triangle` wide; the zero
// rectangle when it does not fit between the padded edges.
Rect disclosureFrame(const Rect& row, int level, double triangleWidth, bool rightToLeft);
// The selection's rectangle inside a row.
Rect selectionFrame(const Rect& row);

} // namespace glyphora::SidebarMetrics
