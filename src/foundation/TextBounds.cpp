#include "foundation/TextBounds.h"

namespace glyphora::textbounds {

namespace {

bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bytes the sequence that begins with this byte claims: its lead byte's
// count, 1 for ASCII and for a byte that leads none.
std::size_t claimed(unsigned char byte)
{
    if (byte >= 0xF0 && byte < 0xF8)
        return 4;
    if (byte >= 0xE0 && byte < 0xF0)
        return 3;
    if (byte >= 0xC0 && byte < 0xE0)
        return 2;
    return 1;
}

} // namespace

std::string_view cut(std::string_view text, std::size_t maxCodePoints)
{
    std::size_t end = 0;
    for (std::size_t count = 0; count < maxCodePoints && end < text.size(); ++count) {
        const std::size_t length = claimed(static_cast<unsigned char>(text[end]));
        ++end;
        for (std::size_t i = 1; i < length && end < text.size() && continues(static_cast<unsigned char>(text[end])); ++i)
            ++end;
    }
    return text.substr(0, end);
}

} // namespace glyphora::textbounds
