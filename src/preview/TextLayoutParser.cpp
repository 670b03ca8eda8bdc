#include "preview/TextLayoutParser.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

namespace glyphora {

namespace {

bool isSeparatorLine(std::string_view line) { return line == "---" || line == "---\r"; }

// The length of text without its trailing Unicode white space (line ends
// included). Invalid bytes are not white space.
size_t endWithoutTrailingSpace(std::string_view text)
{
    int32_t end = static_cast<int32_t>(text.size());
    while (end > 0) {
        int32_t i = end;
        UChar32 c;
        U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), 0, i, c);
        if (c < 0 || !u_isUWhiteSpace(c))
            break;
        end = i;
    }
    return static_cast<size_t>(end);
}

size_t startWithoutLeadingSpace(std::string_view text)
{
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        int32_t next = i;
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c))
            break;
        i = next;
    }
    return static_cast<size_t>(i);
}

std::string_view trimHorizontal(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string lowercased(std::string_view s)
{
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

// The whole value as the C library reads a double in the C locale.
std::optional<double> readDouble(const std::string& value)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (value.empty() || !cLocale)
        return std::nullopt;
    char* end = nullptr;
    double number = strtod_l(value.c_str(), &end, cLocale);
    if (end != value.c_str() + value.size() || end == value.c_str())
        return std::nullopt;
    return number;
}

std::optional<std::int64_t> readInteger(std::string_view value)
{
    bool negative = false;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    if (value.empty())
        return std::nullopt;
    for (char c : value)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::string digits = negative ? "-" + std::string(value) : std::string(value);
    std::int64_t number = 0;
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

bool isLineEnd(std::string_view text, size_t i, size_t& length)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        length = 1;
        return true;
    }
    // U+0085, U+2028, U+2029.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
        length = 2;
        return true;
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
        length = 3;
        return true;
    }
    return false;
}

TextBlock readBlock(std::string_view header, std::string_view content)
{
    struct Attribute {
        std::string key;
        std::string value;
    };
    std::vector<Attribute> attributes;
    size_t start = 0;
    auto takeLine = [&](std::string_view line) {
        std::vector<std::string_view> pieces;
        size_t p = 0;
        while (p <= line.size()) {
            size_t colon = line.find(':', p);
            std::string_view piece = line.substr(p, (colon == std::string_view::npos ? line.size() : colon) - p);
            piece = trimHorizontal(piece);
            if (!piece.empty())
                pieces.push_back(piece);
            if (colon == std::string_view::npos)
                break;
            p = colon + 1;
        }
        if (pieces.size() == 2)
            attributes.push_back({lowercased(pieces[0]), std::string(pieces[1])});
    };
    for (size_t i = 0; i < header.size();) {
        size_t length = 0;
        if (isLineEnd(header, i, length)) {
            takeLine(header.substr(start, i - start));
            i += length;
            start = i;
        } else {
            ++i;
        }
    }
    takeLine(header.substr(start));

    auto last = [&](const char* key) -> const std::string* {
        for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
            if (it->key == key)
                return &it->value;
        return nullptr;
    };
    auto number = [&](const char* key) -> std::optional<double> {
        const std::string* value = last(key);
        return value ? readDouble(*value) : std::nullopt;
    };

    TextBlock::Values values;
    values.content = std::string(content.substr(0, endWithoutTrailingSpace(content)));
    values.size = number("size");
    values.lineHeight = number("lineheight");
    values.tracking = number("tracking");
    values.paragraphSpacing = number("paragraphspacing");
    values.firstLineIndent = number("firstlineindent");
    if (const std::string* columns = last("columns"))
        values.columns = readInteger(*columns);
    if (const std::string* align = last("align"))
        values.align = alignmentFromRaw(*align);
    if (const std::string* lineBreak = last("linebreak"))
        values.lineBreak = lineBreakFromRaw(*lineBreak);
    return TextBlock::make(values);
}

} // namespace

std::optional<TextLayout> TextLayoutParser::parse(std::string_view text, const TextLayout::ID& id) const
{
    const bool wasEmpty = text.empty();
    const size_t first = startWithoutLeadingSpace(text);
    const size_t end = std::max(first, endWithoutTrailingSpace(text));
    std::string_view body = text.substr(first, end - first);

    // A separator on the last line that ended with a line feed before the
    // trim opens a block whose text is empty: the exporter writes a block of
    // empty text that way. Without the line feed the empty part is dropped.
    if (body.empty())
        return wasEmpty ? std::optional<TextLayout>(TextLayout{id, {}}) : std::nullopt;
    const size_t lineStart = body.rfind('\n') == std::string_view::npos ? 0 : body.rfind('\n') + 1;
    const bool openLastBlock = isSeparatorLine(body.substr(lineStart)) && end < text.size() &&
                               (text[end] == '\n' || (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n'));

    std::vector<std::string_view> parts;
    size_t partStart = 0;
    size_t pos = 0;
    while (pos <= body.size()) {
        size_t newline = body.find('\n', pos);
        const size_t lineEnd = newline == std::string_view::npos ? body.size() : newline;
        if (isSeparatorLine(body.substr(pos, lineEnd - pos))) {
            // The part ends before this line (its own last line feed stays, as
            // content loses trailing space anyway).
            parts.push_back(body.substr(partStart, pos - partStart));
            // A header and a text per block, a leading empty part and an
            // open last block at most.
            if (parts.size() > 2 * kMaxBlocks + 2)
                return std::nullopt;
            partStart = newline == std::string_view::npos ? body.size() : newline + 1;
        }
        if (newline == std::string_view::npos)
            break;
        pos = newline + 1;
    }
    parts.push_back(body.substr(partStart));

    bool startsWithSeparator = false;
    if (!parts.empty() && parts.front().empty()) {
        parts.erase(parts.begin());
        startsWithSeparator = true;
    }
    // Kept only in the exporter's own shape: a leading separator and the empty
    // part completing a header-content pair.
    const bool keepEmptyLast = openLastBlock && startsWithSeparator && parts.size() % 2 == 0;
    if (!parts.empty() && parts.back().empty() && !keepEmptyLast)
        parts.pop_back();

    if (parts.size() / 2 > kMaxBlocks)
        return std::nullopt;
    TextLayout layout{id, {}};
    layout.blocks.reserve(parts.size() / 2);
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        layout.blocks.push_back(readBlock(parts[i], parts[i + 1]));
    if (layout.blocks.empty() && !wasEmpty)
        return std::nullopt;
    return layout;
}

} // namespace glyphora
