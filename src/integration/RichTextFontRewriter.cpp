#include "integration/RichTextFontRewriter.h"

#include <cctype>
#include <cstdint>
#include <set>
#include <vector>

namespace glyphora {

namespace {

constexpr std::size_t kMaxRichTextBytes = 1 << 20;
constexpr int kMaxRtfDepth = 64;

// The Unicode scalars of UTF-8 text; a malformed byte becomes U+FFFD.
std::vector<std::uint32_t> scalars(std::string_view text)
{
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xe ? 3 : (byte >> 3) == 0x1e ? 4 : 0;
        std::uint32_t value = length == 1 ? byte : length == 2 ? (byte & 0x1f) : length == 3 ? (byte & 0x0f) : (byte & 0x07);
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xc0) == 0x80;
            value = (value << 6) | (next & 0x3f);
        }
        if (!valid || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) {
            out.push_back(0xfffd);
            ++i;
        } else {
            out.push_back(value);
            i += static_cast<std::size_t>(length);
        }
    }
    return out;
}

void appendRtfUnit(std::string& out, std::uint32_t unit)
{
    // \uN takes a signed 16-bit number; "?" stands in for readers without Unicode.
    out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(unit))) + "?";
}

struct Span {
    std::size_t begin = 0, end = 0;
};

// One pass over an RTF document: the span of its font table group, every
// font number it uses (\fN, \deffN) and whether it is well formed.
struct RtfScan {
    bool valid = false;
    std::optional<Span> fontTable;
    std::set<long> fontNumbers;
    std::size_t headerEnd = 0; // just after "{\rtfN" and its delimiter
};

RtfScan scanRtf(std::string_view rtf)
{
    RtfScan scan;
    if (rtf.size() > kMaxRichTextBytes || !rtf.starts_with("{\\rtf"))
        return scan;
    int depth = 0;
    std::vector<std::size_t> groupStarts;
    // Where the font table group opens; npos outside it.
    std::size_t tableStart = std::string_view::npos;
    int tableDepth = 0;
    for (std::size_t i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{') {
            if (++depth > kMaxRtfDepth)
                return scan;
            groupStarts.push_back(i);
            ++i;
        } else if (c == '}') {
            if (depth == 0)
                return scan;
            if (tableStart != std::string_view::npos && depth == tableDepth) {
                scan.fontTable = Span{tableStart, i + 1};
                tableStart = std::string_view::npos;
            }
            --depth;
            groupStarts.pop_back();
            ++i;
            if (depth == 0) {
                // Anything after the document's closing brace is ignored, as readers do.
                scan.valid = true;
                return scan;
            }
        } else if (c == '\\') {
            if (i + 1 >= rtf.size())
                return scan;
            const char next = rtf[i + 1];
            if (!std::isalpha(static_cast<unsigned char>(next))) {
                i += next == '\'' ? 4 : 2;
                continue;
            }
            std::size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])) && j - i < 33)
                ++j;
            const std::string_view word = rtf.substr(i + 1, j - i - 1);
            std::optional<long> parameter;
            const std::size_t digitsStart = j;
            if (j < rtf.size() && rtf[j] == '-')
                ++j;
            while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j])) && j - digitsStart < 11)
                ++j;
            if (j > digitsStart && std::isdigit(static_cast<unsigned char>(rtf[j - 1])))
                parameter = std::stol(std::string(rtf.substr(digitsStart, j - digitsStart)));
            else
                j = digitsStart;
            if (j < rtf.size() && rtf[j] == ' ')
                ++j;
            if (word.starts_with("rtf") && scan.headerEnd == 0)
                scan.headerEnd = j;
            if (word == "fonttbl" && tableStart == std::string_view::npos && !scan.fontTable && !groupStarts.empty()) {
                tableStart = groupStarts.back();
                tableDepth = depth;
            }
            if ((word == "f" || word == "deff") && parameter && *parameter >= 0 && scan.fontNumbers.size() < 4096)
                scan.fontNumbers.insert(*parameter);
            if (word == "bin" && parameter && *parameter > 0) {
                if (static_cast<std::size_t>(*parameter) > rtf.size() - j)
                    return scan;
                j += static_cast<std::size_t>(*parameter);
            }
            i = j;
        } else {
            ++i;
        }
    }
    return scan; // unbalanced: no closing brace
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string attributeEscaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Drops control characters, which no font name holds and which would end
// a string or an attribute.
std::string withoutControls(std::string_view name)
{
    std::string out;
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            out += c;
    return out;
}

} // namespace

std::string rtfFontNameEscaped(std::string_view name)
{
    std::string out;
    for (const std::uint32_t scalar : scalars(name)) {
        if (scalar < 0x20 || scalar == 0x7f)
            continue;
        if (scalar == '\\' || scalar == '{' || scalar == '}') {
            out += '\\';
            out += static_cast<char>(scalar);
        } else if (scalar == ';') {
            out += "\\'3b";
        } else if (scalar < 0x80) {
            out += static_cast<char>(scalar);
        } else if (scalar <= 0xffff) {
            appendRtfUnit(out, scalar);
        } else {
            const std::uint32_t offset = scalar - 0x10000;
            appendRtfUnit(out, 0xd800 + (offset >> 10));
            appendRtfUnit(out, 0xdc00 + (offset & 0x3ff));
        }
    }
    return out;
}

std::string htmlFontFamilyValue(std::string_view name)
{
    std::string css = "\"";
    for (const char c : withoutControls(name)) {
        if (c == '"' || c == '\\')
            css += '\\';
        css += c;
    }
    css += '"';
    return attributeEscaped(css);
}

std::optional<std::string> rewriteRtfFont(std::string_view rtf, std::string_view fontName)
{
    const RtfScan scan = scanRtf(rtf);
    if (!scan.valid || scan.headerEnd == 0)
        return std::nullopt;
    std::set<long> numbers = scan.fontNumbers;
    numbers.insert(0);
    const std::string escaped = rtfFontNameEscaped(fontName);
    std::string table = "{\\fonttbl";
    for (const long number : numbers)
        table += "{\\f" + std::to_string(number) + "\\fnil\\fcharset0 " + escaped + ";}";
    table += "}";
    std::string out;
    out.reserve(rtf.size() + table.size());
    if (scan.fontTable) {
        out.append(rtf.substr(0, scan.fontTable->begin));
        out += table;
        out.append(rtf.substr(scan.fontTable->end));
    } else {
        // Text without a font table uses font 0, which is now the new font.
        out.append(rtf.substr(0, scan.headerEnd));
        out += "\\deff0" + table + "\\f0 ";
        out.append(rtf.substr(scan.headerEnd));
    }
    return out;
}

std::optional<std::string> rewriteHtmlFont(std::string_view html, std::string_view fontName)
{
    if (html.size() > kMaxRichTextBytes)
        return std::nullopt;
    const std::string lower = lowerAscii(html);
    const std::string value = htmlFontFamilyValue(fontName);
    std::string out;
    out.reserve(html.size() + 64);
    bool replaced = false;
    std::size_t copied = 0;
    // font-family: … up to the end of the declaration or of the attribute.
    for (std::size_t at = lower.find("font-family"); at != std::string::npos; at = lower.find("font-family", at)) {
        std::size_t colon = at + 11;
        while (colon < lower.size() && (lower[colon] == ' ' || lower[colon] == '\t'))
            ++colon;
        if (colon >= lower.size() || lower[colon] != ':') {
            at += 11;
            continue;
        }
        std::size_t end = colon + 1;
        // Names may be quoted, also by entities ("&quot;Times&quot;;"), and
        // may hold ";" inside their quotes.
        bool single = false, entity = false;
        while (end < lower.size()) {
            if (lower.compare(end, 6, "&quot;") == 0 || lower.compare(end, 5, "&#34;") == 0) {
                entity = !entity;
                end += lower[end + 1] == 'q' ? 6 : 5;
                continue;
            }
            const char c = lower[end];
            if (c == '\'')
                single = !single;
            else if (c == '"' || c == '<' || c == '>' || (!single && !entity && (c == ';' || c == '}')))
                break;
            ++end;
        }
        out.append(html.substr(copied, colon + 1 - copied));
        out += value;
        copied = end;
        at = end;
        replaced = true;
    }
    out.append(html.substr(copied));

    // <font face="…">
    const std::string lowerOut = lowerAscii(out);
    std::string final;
    copied = 0;
    for (std::size_t at = lowerOut.find("<font"); at != std::string::npos; at = lowerOut.find("<font", at + 5)) {
        const std::size_t close = lowerOut.find('>', at);
        if (close == std::string::npos)
            break;
        const std::size_t face = lowerOut.find("face", at);
        if (face == std::string::npos || face > close)
            continue;
        std::size_t eq = face + 4;
        while (eq < close && lowerOut[eq] == ' ')
            ++eq;
        if (eq >= close || lowerOut[eq] != '=')
            continue;
        std::size_t begin = eq + 1;
        while (begin < close && lowerOut[begin] == ' ')
            ++begin;
        std::size_t end = begin;
        if (begin < close && (lowerOut[begin] == '"' || lowerOut[begin] == '\'')) {
            const std::size_t closing = lowerOut.find(lowerOut[begin], begin + 1);
            if (closing == std::string::npos || closing > close)
                continue;
            end = closing + 1;
        } else {
            while (end < close && lowerOut[end] != ' ')
                ++end;
        }
        final.append(out.substr(copied, begin - copied));
        final += "\"" + attributeEscaped(withoutControls(fontName)) + "\"";
        copied = end;
        replaced = true;
    }
    final.append(out.substr(copied));
    if (replaced)
        return final;

    // Text that names no font: wrapped in a run of the new font.
    const std::string wrapStart = "<span style=\"font-family:" + value + "\">";
    const std::string lowerFinal = lowerAscii(final);
    const std::size_t body = lowerFinal.find("<body");
    const std::size_t bodyOpenEnd = body == std::string::npos ? std::string::npos : lowerFinal.find('>', body);
    const std::size_t bodyClose = lowerFinal.rfind("</body");
    if (bodyOpenEnd != std::string::npos && bodyClose != std::string::npos && bodyClose > bodyOpenEnd)
        return final.substr(0, bodyOpenEnd + 1) + wrapStart + final.substr(bodyOpenEnd + 1, bodyClose - bodyOpenEnd - 1) +
               "</span>" + final.substr(bodyClose);
    return wrapStart + final + "</span>";
}

} // namespace glyphora
