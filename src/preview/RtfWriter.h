#pragma once
// Rich text (RTF 1.x) of one run of styled text, the way other programs take
// a preview or a text block from the clipboard: one font at one size, the
// tracking as character expansion, a paragraph style (line-height multiple,
// space after paragraphs, first-line indent, alignment) and an optional text
// colour. Line feeds become paragraphs; every character outside ASCII is
// written as \uN with an ASCII stand-in, so the output is plain 7-bit text.
//
// readRtf() is the bounded counterpart for text pasted from anywhere: it
// takes the plain text and the attributes in force at the first character,
// and refuses input over kMaxRtfBytes or nested deeper than kMaxRtfDepth.
// It never throws on malformed input; it returns none.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

enum class RtfAlignment { natural, left, center, right, justified };

struct RtfColor {
    double red = 0, green = 0, blue = 0; // 0...1, sRGB
    bool operator==(const RtfColor&) const = default;
};

struct RtfParagraphStyle {
    // 0 means "not set" (single spacing).
    double lineHeightMultiple = 0;
    // Points.
    double paragraphSpacing = 0;
    double firstLineHeadIndent = 0;
    RtfAlignment alignment = RtfAlignment::natural;
    bool operator==(const RtfParagraphStyle&) const = default;
};

struct RtfAttributes {
    // The family or PostScript name written into the font table.
    std::string fontName;
    // Points; none leaves the reader's default.
    std::optional<double> fontSize;
    // Points of extra space after each character.
    std::optional<double> kerning;
    std::optional<RtfParagraphStyle> paragraph;
    std::optional<RtfColor> color;
    bool operator==(const RtfAttributes&) const = default;
};

// UTF-8 text and its attributes as an RTF document.
std::string writeRtf(std::string_view text, const RtfAttributes& attributes);

// Several runs of text in one document, each starting a paragraph of its own
// and keeping its own font, size, tracking, paragraph style and colour (the
// blocks of a text layout copied together).
struct RtfRun {
    std::string text;
    RtfAttributes attributes;
};
std::string writeRtf(const std::vector<RtfRun>& runs);

struct RtfDocument {
    // UTF-8; paragraphs separated by line feeds.
    std::string text;
    // The attributes of the first character of the text (what the document
    // says before it); fontName from the font table when named there.
    RtfAttributes first;
};

constexpr std::size_t kMaxRtfBytes = 1 << 20;
constexpr int kMaxRtfDepth = 64;

std::optional<RtfDocument> readRtf(std::string_view data);

} // namespace glyphora
