#pragma once
// Drawing one font sample into a bitmap: the sample line is built, measured,
// fitted to the cell, optionally joined by the same sample in a compared
// font, given guide lines, and drawn, with the characters the font lacks
// marked. The render job of a preview cell calls Preview::render() on a
// render thread (through PreviewRequests on StackController::defaultStack());
// the compare cache lives on the main thread.
//
// Threads: draw(), render() and measure() run on any thread, one call per
// thread at a time for the same canvas; they read only their arguments and
// the ticket. compareCache() and resetCompareCacheForTesting() are main
// thread only.

#include "platform/facilities/fonts/RasterCanvas.h"
#include "platform/facilities/fonts/TextLine.h"
#include "preview/DisplayConfig.h"
#include "preview/DynamicSample.h"
#include "preview/PreviewGeometry.h"
#include "preview/PreviewRequests.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FontItem;
class SampleCatalog;

// The theme colours a preview draws with, resolved by the caller from the
// content theme (Theme::currentContent()): the roles of the same names.
struct PreviewColors {
    SRGBColor primary;
    SRGBColor secondary;
    SRGBColor label;
    SRGBColor labelAction;
    SRGBColor previewTypography;
    SRGBColor previewMissing;
    // The compare line screens on a dark theme and multiplies on a light one.
    bool isDark = false;
    friend bool operator==(const PreviewColors&, const PreviewColors&) = default;
};

// A sample's measurement and resolved content, reused by later renders.
struct PreviewCache {
    NormSize normSize;
    ResolvedContent content;
    friend bool operator==(const PreviewCache&, const PreviewCache&) = default;
};

// Where and how a sample was drawn. Lengths in points of the cell; position
// y is the baseline's distance from the top edge.
struct RenderProps {
    double pointSize = 0;  // after fitting
    double fullWidth = 0;  // the line's advance width, tracking included
    double fullHeight = 0; // typoHeight × pointSize
    NormSize normSize;
    ResolvedContent content;
    double positionX = 0;
    double positionY = 0;
    double boundsWidth = 0;
    double boundsHeight = 0;

    // The geometry the layer transform works from.
    PreviewGeometry::DrawnGeometry drawnGeometry() const
    {
        return {pointSize, fullWidth, fullHeight, positionX, positionY, boundsWidth, boundsHeight};
    }
};

// A finished bitmap: pixels in QImage::Format_ARGB32_Premultiplied layout
// (pixelWidth × pixelHeight words, rows packed), its scale, and what it shows.
struct PreviewRender {
    std::vector<std::uint32_t> pixels;
    int pixelWidth = 0;
    int pixelHeight = 0;
    double scale = 1;
    RenderProps props;
};

class Preview {
public:
    // The shaper's settings (features, axis values, language, palette, the
    // font's cascade) that previews of `item` under `config` are set with.
    static TextLine::Settings lineSettings(const FontItem& item, const DisplayConfig& config);

    // Draws the sample of `item` for an area of width × height points into
    // `canvas` (which covers that area at its own scale) and returns where
    // it went. `cache` is the item's earlier measurement (none: measure
    // now), `compareCache` that of the configuration's compared font.
    // Missing characters of a user text are drawn in previewMissing; a face
    // that cannot be opened or shaped draws nothing (logged once per file).
    // None, with nothing drawn, when the ticket went stale.
    static std::optional<RenderProps> draw(RasterCanvas& canvas, const FontItem& item, const DisplayConfig& config,
                                           const std::optional<PreviewCache>& cache,
                                           const std::optional<PreviewCache>& compareCache,
                                           const PreviewColors& colors, const PreviewTicket& ticket, double width,
                                           double height, double guideLineWidth = 1.0);

    // The body of a render job: a canvas of width × height points at
    // `scale`, drawn as above. None when the ticket went stale or no canvas
    // of that size can be made ("No context created" is logged).
    static std::optional<PreviewRender> render(const FontItem& item, const DisplayConfig& config,
                                               const std::optional<PreviewCache>& cache,
                                               const std::optional<PreviewCache>& compareCache,
                                               const PreviewColors& colors, const PreviewTicket& ticket, double width,
                                               double height, double scale);

    // The sample of `item` for the configuration resolved and measured at
    // the configured size with tracking 0; none when the face cannot be set.
    static std::optional<PreviewCache> measure(const FontItem& item, const DisplayConfig& config,
                                               const SampleCatalog& catalog);

    // The measurement of the configuration's compared font, shared by every
    // preview: none without a compared font or for a single character or
    // glyph; one entry kept, keyed by the compared font's PostScript name
    // and the content. Main thread.
    static std::optional<PreviewCache> compareCache(const DisplayConfig& config);
    static void resetCompareCacheForTesting();
    // How many times compareCache() measured (tests only).
    static int compareMeasurementsForTesting();
};

} // namespace glyphora
