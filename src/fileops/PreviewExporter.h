#pragma once
// Turns what a preview shows into data other programs accept: RTF of a text
// block or of one character, a one-page PDF of a glyph's outline, an SVG
// document of a glyph's outline. Pure functions of the font, the preview's
// colours and size, and what is exported; any thread that may use the face.
//
// The programs that want other formats are not programs of this desktop, so
// whatever window is under the pointer the formats offered depend only on
// the Alt key: RTF with it, else PDF and SVG. RTF has
// no way to bind a text to an unencoded glyph, so an unencoded glyph's RTF
// carries its text alone.

#include "platform/facilities/fonts/FontFace.h"
#include "platform/facilities/fonts/GlyphOutline.h"
#include "preview/RtfWriter.h"
#include "ui/theme/DisplayTheme.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class PreviewExporter {
public:
    enum class ExportType { rtf, pdf, svgPromise, svgFile };

    // The product's address written into exported SVG files.
    static constexpr const char* productAddress = "https://glyphora.app";

    // rtf with Alt held, else pdf and svgPromise.
    static std::vector<ExportType> exportTypes(bool alternateHeld);

    // A preview's text block in the face: the attributes' font name and
    // colour are replaced by the face's PostScript name and the theme's
    // foreground (none without one).
    static std::string rtf(const FontFace& face, std::string_view text, RtfAttributes attributes,
                           const DisplayTheme& theme);
    // One character's text at the preview's point size.
    static std::string characterRTF(const FontFace& face, const std::string& text, double pointSize,
                                    const DisplayTheme& theme);

    // The PDF of the glyph's outline in the face at the point size, filled
    // with the theme's foreground (black without one); its page is exactly
    // the outline's box. None for a glyph without outline.
    static std::optional<std::vector<std::uint8_t>> glyphPDF(const FontFace& face, unsigned glyph, double pointSize,
                                                             const DisplayTheme& theme);

    // The SVG text of the glyph (character 0 for an unencoded glyph); none
    // for a glyph without outline (a space).
    static std::optional<std::string> svg(const FontFace& face, char32_t character, unsigned glyph, double pointSize,
                                          const DisplayTheme& theme);

    // The SVG text of an outline given in font units: y is flipped, the view
    // box stays in font units and the size is scaled by pointSize / unitsPerEm.
    struct SvgInput {
        std::string postScriptName;
        std::string characterLabel;
        unsigned glyph = 0;
        double unitsPerEm = 1000;
        double pointSize = 12;
        std::optional<SRGBColor> fill;
    };
    static std::string svgText(const GlyphPath& path, const SvgInput& input);
    // "U+0041 Latin Capital Letter A"; "U+E000 " for a character without
    // name; "-" for character 0.
    static std::string characterLabel(char32_t character);
};

} // namespace glyphora
