#pragma once
// Lines of a text block set in one face: the text is split into paragraphs
// at line feeds, each paragraph into pieces between ICU line-break
// opportunities, and every piece is shaped once and measured. Lines are then
// filled greedily at any width, so asking for frames at many widths and
// heights (column balancing) costs arithmetic, not shaping.
//
// Paragraph direction comes from ICU bidi: a right-to-left paragraph aligns
// right under natural alignment, and the pieces of a line are drawn in visual
// order by their bidi levels. Positions are byte offsets into the UTF-8 text;
// a frame always starts and ends at a piece boundary.
//
// A framesetter shapes with faces of the thread that made it: make, measure
// and draw it on one thread.

#include "platform/facilities/fonts/RasterCanvas.h"
#include "platform/facilities/fonts/TextLine.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class TextFramesetter {
public:
    enum class Alignment { natural, left, center, right, justified };

    struct Style {
        Alignment alignment = Alignment::natural;
        double lineHeightMultiple = 1;
        // Added to every line's pitch (negative pulls lines closer).
        double lineSpacingAdjustment = 0;
        double paragraphSpacing = 0;
        double firstLineHeadIndent = 0;
        // One line per paragraph, cut at the frame's width.
        bool clip = false;
        // Points after every cluster.
        double tracking = 0;
    };

    struct Suggestion {
        // Where the text that fits ends.
        std::size_t end = 0;
        double width = 0;
        double height = 0;
    };

    struct Piece {
        std::size_t start = 0, end = 0;
        double x = 0;
    };
    struct Line {
        std::size_t start = 0, end = 0;
        // From the frame's top-left corner, y downwards.
        double top = 0;
        double baseline = 0;
        double width = 0;
        // Left to right.
        std::vector<Piece> pieces;
    };
    struct Frame {
        double x = 0, y = 0, width = 0, height = 0;
        std::size_t start = 0, end = 0;
        std::vector<Line> lines;
    };

    // None when the face cannot be opened.
    static std::optional<TextFramesetter> make(const SystemFonts::FaceLocation& face, std::string text,
                                               double pointSize, const TextLine::Settings& settings,
                                               const Style& style);

    TextFramesetter(TextFramesetter&&) noexcept;
    TextFramesetter& operator=(TextFramesetter&&) noexcept;
    ~TextFramesetter();

    std::size_t length() const;
    const std::string& text() const;
    // The face's ascender and descender (positive) at the size.
    double ascender() const;
    double descender() const;
    // The distance from one baseline to the next.
    double linePitch() const;

    // What fits from `start` in a column of the width and at most the height
    // (infinity: no limit).
    Suggestion suggest(std::size_t start, double width, double maxHeight) const;
    // The lines that fit from `start` in the rectangle.
    Frame frame(std::size_t start, double x, double y, double width, double height) const;

    struct DrawStyle {
        TextLine::DrawStyle text;
        // Dashed baseline and x-height guides across each line's column.
        std::optional<SRGBColor> baselineColor;
        std::optional<SRGBColor> xHeightColor;
        double xHeight = 0; // points above the baseline
    };
    // Draws a frame with its top-left corner at (dx + frame.x, dy + frame.y).
    void draw(const Frame& frame, RasterCanvas& canvas, double dx, double dy, const DrawStyle& style) const;

    struct Impl;

private:
    explicit TextFramesetter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace glyphora
