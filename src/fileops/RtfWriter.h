#pragma once
// A small RTF writer: one paragraph style and one set of character
// attributes over a whole text, as a preview's text block or a copied
// character carries them. Every number is written without the locale; the
// text is written as ASCII with \u escapes (surrogate pairs above U+FFFF),
// so the document reads the same in every code page.

#include "foundation/SRGBColor.h"

#include <optional>
#include <string>

namespace glyphora {

struct RtfText {
    enum class Alignment { natural, left, center, right, justified };

    std::string content;
    // The font's PostScript name.
    std::string fontName;
    // Points.
    double size = 12;
    // A multiple of the single line height; 0 leaves it to the reader.
    double lineHeightMultiple = 0;
    // Points after each paragraph and the indent of each first line.
    double paragraphSpacing = 0;
    double firstLineIndent = 0;
    Alignment alignment = Alignment::natural;
    // Extra space between characters, in points.
    double kerning = 0;
    std::optional<SRGBColor> foreground;
};

// The RTF document of the text. Line feeds end paragraphs.
std::string rtfDocument(const RtfText& text);

} // namespace glyphora
