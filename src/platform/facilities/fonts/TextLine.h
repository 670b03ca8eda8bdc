#pragma once
// One line of text or glyphs set in a face at a size: shaped by HarfBuzz
// (OpenType features, axis values, language), measured, and drawn by FreeType
// into a RasterCanvas. Characters the face lacks go to other faces or are
// replaced, as the fallback asks; each run tells whether it is a fallback.
//
// Faces are opened per thread and kept in a small cache of that thread, so a
// line must be measured and drawn on the thread that made it. Lengths are in
// points, y upwards from the baseline, x from the line's origin.

#include "foundation/SRGBColor.h"
#include "platform/facilities/fonts/RasterCanvas.h"
#include "platform/facilities/fonts/SystemFonts.h"
#include "platform/facilities/fonts/TextLineTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

// What shaping made of a line, shared by its shaping and its painting.
struct TextLineState;

class TextLine {
public:
    using Fallback = TextLineFallback;
    using Settings = TextLineSettings;
    using Glyph = TextLineGlyph;
    using Run = TextLineRun;

    struct Bounds {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        double width() const { return maxX - minX; }
        double height() const { return maxY - minY; }
    };

    // The text shaped in face `face` at `pointSize`. None when the face
    // cannot be opened or shaped.
    static std::optional<TextLine> shape(const SystemFonts::FaceLocation& face, std::string_view text, double pointSize,
                                         const Settings& settings);
    // The glyphs side by side at their advances, unshaped; ids the face does
    // not have draw nothing. None when the face cannot be opened.
    static std::optional<TextLine> glyphs(const SystemFonts::FaceLocation& face, std::span<const std::uint16_t> ids,
                                          double pointSize, const Settings& settings);

    ~TextLine();
    TextLine(TextLine&&) noexcept;
    TextLine& operator=(TextLine&&) noexcept;

    double pointSize() const noexcept;
    // The sum of the advances, tracking included.
    double width() const noexcept;
    // The line's typographic box without line gap: from the largest
    // descender (negative) to the largest ascender of the faces it uses.
    double ascender() const noexcept;
    double descender() const noexcept;
    // The union of the glyphs' ink boxes at their positions, the layers of a
    // colour glyph counted in place of its outline; all 0 without ink.
    Bounds inkBounds() const;

    const std::vector<Glyph>& lineGlyphs() const noexcept;
    const std::vector<Run>& runs() const noexcept;

    // Adds `points` after every glyph cluster but the last (the line's
    // tracking); the width grows by it times clusters − 1.
    void track(double points);

    struct DrawStyle {
        SRGBColor color;
        // The colour of fallback runs; none draws them in `color`.
        std::optional<SRGBColor> fallbackColor;
        RasterCanvas::BlendMode blend = RasterCanvas::BlendMode::sourceOver;
        // Stroke the outlines (this line width) instead of filling them.
        bool outlined = false;
        double strokeWidth = 1;
        // Thicken the outlines slightly, as font smoothing does.
        bool embolden = false;
        bool underline = false;
    };
    // Draws the line with its origin at (x, baseline) of the canvas, in
    // points from the canvas's top-left corner.
    void draw(RasterCanvas& canvas, double x, double baseline, const DrawStyle& style) const;

private:
    explicit TextLine(std::unique_ptr<TextLineState> impl);
    std::unique_ptr<TextLineState> impl_;
};

} // namespace glyphora
