#include "fileops/RtfWriter.h"


#include <algorithm>
#include <cmath>
#include <cstdint>

namespace glyphora {

namespace {

long twips(double points) { return std::lround(points * 20); }

int component(double value) { return std::clamp(static_cast<int>(std::lround(value * 255)), 0, 255); }

// Decodes one UTF-8 scalar at `at`; malformed bytes give U+FFFD and advance by one.
char32_t nextScalar(const std::string& text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    char32_t scalar = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        scalar = (scalar << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return scalar;
}

void appendUnicode(std::string& out, char32_t unit)
{
    // RTF's \u takes a signed 16-bit value, followed by one fallback character.
    out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(unit))) + "?";
}

std::string escaped(const std::string& text, bool paragraphs)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t scalar = nextScalar(text, at);
        if (scalar == '\\' || scalar == '{' || scalar == '}') {
            out += '\\';
            out += static_cast<char>(scalar);
        } else if (scalar == '\n' && paragraphs) {
            out += "\\par\n";
        } else if (scalar == '\t') {
            out += "\\tab ";
        } else if (scalar < 0x20) {
            // Other control characters have no meaning in RTF text.
        } else if (scalar < 0x80) {
            out += static_cast<char>(scalar);
        } else if (scalar <= 0xFFFF) {
            appendUnicode(out, scalar);
        } else {
            const char32_t value = scalar - 0x10000;
            appendUnicode(out, 0xD800 + (value >> 10));
            appendUnicode(out, 0xDC00 + (value & 0x3FF));
        }
    }
    return out;
}

const char* alignmentWord(RtfText::Alignment alignment)
{
    switch (alignment) {
    case RtfText::Alignment::center: return "\\qc";
    case RtfText::Alignment::right: return "\\qr";
    case RtfText::Alignment::justified: return "\\qj";
    case RtfText::Alignment::natural:
    case RtfText::Alignment::left: break;
    }
    return "\\ql";
}

} // namespace

std::string rtfDocument(const RtfText& text)
{
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n";
    out += "{\\fonttbl{\\f0\\fnil\\fcharset0 " + escaped(text.fontName, false) + ";}}\n";
    if (text.foreground) {
        const SRGBColor& colour = *text.foreground;
        out += "{\\colortbl;\\red" + std::to_string(component(colour.red)) + "\\green" +
               std::to_string(component(colour.green)) + "\\blue" + std::to_string(component(colour.blue)) + ";}\n";
    }
    out += "\\pard";
    out += alignmentWord(text.alignment);
    if (text.lineHeightMultiple > 0)
        out += "\\sl" + std::to_string(std::lround(text.lineHeightMultiple * 240)) + "\\slmult1";
    if (text.paragraphSpacing != 0)
        out += "\\sa" + std::to_string(twips(text.paragraphSpacing));
    if (text.firstLineIndent != 0)
        out += "\\fi" + std::to_string(twips(text.firstLineIndent));
    out += "\\f0\\fs" + std::to_string(std::max(1L, std::lround(text.size * 2)));
    if (text.kerning != 0)
        out += "\\expndtw" + std::to_string(twips(text.kerning));
    if (text.foreground)
        out += "\\cf1";
    out += " " + escaped(text.content, true) + "}";
    return out;
}

} // namespace glyphora
