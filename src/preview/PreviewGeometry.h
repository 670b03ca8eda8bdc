#pragma once
// The geometry of a preview line, as pure functions: how tracking is spread
// over the sample, how large the sample is drawn in a cell, where the line
// starts, and how an installed bitmap is moved and scaled when the cell
// changes size without a new render.

#include "preview/DisplayConfig.h"
#include "preview/DynamicSample.h"

#include <string>

namespace glyphora {

// A sample's line measured at one size, every length divided by that size.
struct NormSize {
    double typoWidth = 0;
    double typoHeight = 0; // leading excluded
    double typoDesc = 0;   // origin of the typographic bounds: minus the descent
    double visibleAsc = 0; // top of the ink above the baseline
    double visibleDesc = 0; // bottom of the ink, negative below the baseline
    double visibleX = 0;
    double visibleWidth = 0;
    friend bool operator==(const NormSize&, const NormSize&) = default;
};

// Tracking as a share of the average character advance, per point of size:
// `share` between characters, `extra` the whole line gains.
struct TrackingShare {
    double share = 0;
    double extra = 0;
};

namespace PreviewGeometry {

// Points from the cell's side to an aligned line; the baseline lies at this
// fraction of the cell height from the top.
constexpr double sideMargin = 16;
constexpr double baselineFraction = 0.625;

// The number of characters the tracking is spread over, at least 1 (for
// some Arabic-script fonts spaces do not count, for Nastaliq fonts words do).
double characterCount(const DisplayContent& content, const ResolvedContent& resolved,
                      const std::string& postScriptName);

TrackingShare trackingShare(double tracking, double typoWidth, double characterCount);

// The width an average font needs for the content at the configured size;
// at least 1.
double estimatedPreviewWidth(const DisplayConfig& config, double spacing);

// The point size the sample is drawn at in a w × h area: the configured one,
// or with auto size the largest that fits the estimated width and the height.
// Never 0 or less: at least 1 in areas lower than 32 points.
double fittedPointSize(const DisplayConfig& config, const NormSize& norm, double extra, double width, double height);

// The left end of a line of width `lineWidth` in an area of width `width`.
double lineStart(DisplayConfig::Alignment alignment, double width, double lineWidth);

// Where a bitmap was drawn: the size it was drawn at, its line's width and
// height, the line's left end and baseline from the top, the area it covers.
struct DrawnGeometry {
    double pointSize = 0;
    double fullWidth = 0;
    double fullHeight = 0;
    double x = 0;
    double baseline = 0;
    double boundsWidth = 0;
    double boundsHeight = 0;
};

// How to show a drawn bitmap in a cell of another size: the bitmap's own
// rectangle (0, 0, boundsWidth, boundsHeight) scaled uniformly by `scale`
// around the anchor (in unit coordinates of the bitmap), the anchor put at
// (positionX, positionY) of the cell. `dirty` is false only when the bitmap
// shows exactly as it was drawn.
struct LayerTransform {
    double scale = 1;
    double anchorX = 0;
    double anchorY = 0;
    double positionX = 0;
    double positionY = 0;
    double boundsWidth = 0;
    double boundsHeight = 0;
    bool dirty = true;

    bool operator==(const LayerTransform&) const = default;
};

// `fittedSize` and `lineWidth` are those a fresh render would give for the
// cell; `layerWidth` and `layerHeight` the layer's current size.
LayerTransform layerTransform(const DrawnGeometry& drawn, DisplayConfig::Alignment alignment, double fittedSize,
                              double lineWidth, double cellWidth, double cellHeight, double layerWidth,
                              double layerHeight);

} // namespace PreviewGeometry

} // namespace glyphora
