#include "foundation/LoggableText.h"

#include "foundation/UnicodeScalars.h"

#include <cstdio>

namespace glyphora {

namespace {

bool needsEscape(char32_t scalar)
{
    return scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F) || scalar == 0x2028 || scalar == 0x2029 ||
           (scalar >= 0x202A && scalar <= 0x202E) || (scalar >= 0x2066 && scalar <= 0x2069);
}

std::string escaped(char32_t scalar)
{
    switch (scalar) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
    }
    char buffer[16];
    if (scalar < 0x80)
        std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(scalar));
    else
        std::snprintf(buffer, sizeof buffer, "\\u{%04X}", static_cast<unsigned>(scalar));
    return buffer;
}

std::string escapedBytes(std::string_view bytes)
{
    std::string text;
    char buffer[8];
    for (char byte : bytes) {
        std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
        text += buffer;
    }
    return text;
}

} // namespace

std::string loggableText(std::string_view text, std::size_t limit)
{
    std::string line;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t start = offset;
        const char32_t scalar = nextScalar(text, offset);
        const std::string_view source = text.substr(start, offset - start);
        std::string piece;
        if (scalar == 0xFFFD && source != "\xEF\xBF\xBD")
            piece = escapedBytes(source); // ill-formed: the bytes as they are
        else if (scalar == '\\')
            piece = "\\\\";
        else if (needsEscape(scalar))
            piece = escaped(scalar);
        else
            piece = source;
        if (line.size() + piece.size() > limit) {
            offset = start;
            break;
        }
        line += piece;
    }
    if (offset < text.size())
        line += "... (" + std::to_string(text.size() - offset) + " more bytes)";
    return line;
}

std::string loggableTag(std::uint32_t tag)
{
    const char bytes[4] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                           static_cast<char>(tag)};
    return loggableText(std::string_view(bytes, 4));
}

} // namespace glyphora
