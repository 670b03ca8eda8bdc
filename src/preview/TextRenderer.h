#pragma once
// Typesets one block of a text layout in one font and draws it: the text in
// one or more columns of equal width, balanced so that they end at about the
// same height, with optional baseline and x-height guides, and characters the
// font lacks painted in a warning colour or left out.
//
// A plain value: everything it needs is copied in, so a copy may be rendered
// on any thread. Each call makes its own framesetter (faces are per thread),
// so a framesetter from makeFramesetter() is used on the thread that made it.

#include "foundation/SRGBColor.h"
#include "preview/DisplayConfig.h"
#include "preview/Preview.h"
#include "preview/TextFramesetter.h"
#include "preview/TextLayout.h"

#include <memory>
#include <optional>

namespace glyphora {

class FontItem;

class TextRenderer {
public:
    std::shared_ptr<const FontItem> fontItem;
    TextBlock block;
    DisplayOptions displayOptions;
    DisplayFeatures fontFeatures = DisplayFeatures::standard();
    std::unordered_set<DisplayVariation> fontVariations;
    std::optional<DisplayPalette> fontPalette;
    DisplayConfig::MissingGlyphs missingGlyphs = DisplayConfig::MissingGlyphs::thinCascade;
    SRGBColor color{0, 0, 0, 1};
    SRGBColor missingColor{1, 0, 0, 1};
    SRGBColor baselineColor{0, 0, 1, 1};
    SRGBColor xHeightColor{0, 0, 1, 1};
    // Between two columns, in points.
    double padding = 32;

    // The paragraph settings, as a typesetter takes them: line-height
    // multiple max(lineHeight, 1.1) and an adjustment that pulls tighter
    // lines together.
    struct ParagraphStyle {
        TextBlock::Alignment alignment = TextBlock::Alignment::natural;
        double lineHeightMultiple = 1.1;
        double lineSpacingAdjustment = 0;
        double minimumLineHeight = 0;
        double maximumLineHeight = 0;
        double paragraphSpacing = 0;
        double firstLineHeadIndent = 0;
        bool clip = false;
    };
    ParagraphStyle paragraphStyle() const;
    // round(ascender × size) + round(descender × size) from the font's cached metrics.
    double roundedLineUnit() const;
    // The line pitch estimate of column balancing: lineHeight × roundedLineUnit().
    double linePitchEstimate() const;

    // The block's text set in its font; none when the face cannot be opened.
    std::optional<TextFramesetter> makeFramesetter() const;

    // The balanced column height for the text from `start` in columns of
    // the width. At most 64 passes.
    double measure(const TextFramesetter& framesetter, std::size_t start, double columnWidth) const;
    static constexpr int kMaxBalancingPasses = 64;

    struct Typeset {
        std::optional<TextFramesetter> framesetter;
        std::vector<TextFramesetter::Frame> frames;
        // The union of the frames' rectangles; all 0 without frames.
        struct Rect {
            double x = 0, y = 0, width = 0, height = 0;
        };
        Rect bounds() const;
        // Where the last frame's visible text ends.
        std::size_t end() const { return frames.empty() ? 0 : frames.back().end; }
    };
    // The block typeset at a total width: n columns of
    // max(width − (n − 1) × padding, 1) / n, all of the balanced height (or
    // the maximum height, when lower).
    Typeset typeset(double width, std::optional<double> maxHeight, std::size_t start) const;
    // Draws a typeset with its top-left corner at (dx, dy) of the canvas.
    void draw(const Typeset& typeset, RasterCanvas& canvas, double dx = 0, double dy = 0) const;
    // The block typeset at the width and drawn into a bitmap of width ×
    // height points at the scale, from the top. None when no canvas of that
    // size can be made or the face cannot be opened.
    std::optional<PreviewRender> render(double width, double height, double scale) const;

    // The shaper's settings (features, axes, language, palette, fallback).
    TextLine::Settings lineSettings() const;
};

} // namespace glyphora
