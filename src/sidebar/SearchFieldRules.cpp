#include "sidebar/SearchFieldRules.h"

namespace glyphora {

Point suggestionsWindowOrigin(const Rect& field, bool textStartsOnLeft)
{
    const double shift = textStartsOnLeft ? field.size.width - suggestionsListSize.width : 0;
    return {field.origin.x + shift, field.origin.y + field.size.height + suggestionsGap};
}

std::string singleLinePaste(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x0A && c <= 0x0D) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            out += ' '; // U+0085 next line
            ++i;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += ' '; // U+2028 line separator, U+2029 paragraph separator
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace glyphora
