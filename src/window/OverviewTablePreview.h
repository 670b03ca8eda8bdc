#pragma once
// The height of the large preview above the font table: tall enough for the
// sample at the configured size, never below 84. With the auto-size option
// the sample shrinks to the preview's width, and the preview with it.

namespace glyphora {

struct DisplayConfig;

namespace OverviewTablePreview {

constexpr double minimumHeight = 84;
// The margin around the preview (and between it and the table).
constexpr double margin = 7;

// max(84, size × scale × 1.39 + 64), cut to a whole number. The scale is 1,
// or with auto size (w − 16 × max(1 + 24/size, 2)) / estimatedWidth within
// 0 ... 1, where w is the preview's width.
double height(double pointSize, bool autoSize, double width, double estimatedWidth);
// The same for a display configuration (its size, options and sample).
double height(const DisplayConfig& config, double width);

} // namespace OverviewTablePreview
} // namespace glyphora
