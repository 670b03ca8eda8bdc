#pragma once
// The height of the large preview above the font table: tall enough for the
// sample at the configured size, never below 84. With the auto-size option
// the sample shrinks to the preview's width, and the preview with it.

#include "ui/grid/CellConfig.h"

#include <optional>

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

// Whether the preview's activation badge pulses when the same font's
// activation changes from `before` to `after`: when it becomes active (half
// or full) from any inactive state, goes from half to full or back, or keeps
// its case while its session flag flips. The answer is whether the pulse is
// in the session colour (Secondary: `after` is a session activation) rather
// than Primary; none for no pulse.
std::optional<bool> pulse(const CellConfig::Activation& before, const CellConfig::Activation& after);

} // namespace OverviewTablePreview
} // namespace glyphora
