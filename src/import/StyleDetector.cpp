#include "import/StyleDetector.h"

#include "platform/facilities/fonts/FontFace.h"

namespace glyphora {

namespace {

std::optional<std::vector<std::uint8_t>> table(const FontFace& font, std::uint32_t tag)
{
    try {
        return font.copyTable(tag);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::uint32_t StyleDetector::symbolicTraits(const FontFace& font)
{
    std::uint32_t traits = 0;
    // sFamilyClass is the big-endian 16-bit value at offset 30; its high byte is the class.
    if (auto os2 = table(font, FontFace::tag("OS/2")); os2 && os2->size() >= 32)
        traits |= static_cast<std::uint32_t>((*os2)[30] & 0x0F) << 28;
    // The reader's fixed-width flag: 'post' isFixedPitch in an sfnt, and the
    // same fact where a bare CFF or Type 1 face keeps it (a Type 1 face has no
    // 'post' table of its own).
    if (font.isFixedWidth())
        traits |= monospaceTrait;
    return traits;
}

std::vector<FontTrait::Style> StyleDetector::detect(std::uint32_t symbolicTraits,
                                                    const std::optional<OS2Parser::OS2Values>& os2)
{
    using Style = FontTrait::Style;
    std::vector<Style> styles;
    const std::uint32_t styleClass = symbolicTraits >> 28;
    if (styleClass >= 1 && styleClass <= 7)
        styles.push_back(Style::serif);
    else if (styleClass == 8)
        styles.push_back(Style::sans);
    else if (styleClass == 9)
        styles.push_back(Style::ornamental);
    else if (styleClass == 10 || styleClass == 11)
        styles.push_back(Style::script);
    else if (styleClass >= 12)
        styles.push_back(Style::symbolic);
    else if (os2) {
        const auto kind = os2->bFamilyType, serif = os2->bSerifStyle;
        if (kind <= 2 && serif <= 1) {
            // No classification given.
        } else if (kind == 3) {
            styles.push_back(Style::script);
        } else if (kind == 4) {
            styles.push_back(Style::ornamental);
        } else if (kind == 5) {
            styles.push_back(Style::symbolic);
        } else if (serif >= 2 && serif <= 10) {
            styles.push_back(Style::serif);
        } else if (serif >= 11 && serif <= 15) {
            styles.push_back(Style::sans);
        }
    }
    if (symbolicTraits & monospaceTrait)
        styles.push_back(Style::monospaced);
    return styles;
}

std::vector<FontTrait::Style> StyleDetector::detect(const FontFace& font)
{
    const std::uint32_t traits = symbolicTraits(font);
    std::optional<OS2Parser::OS2Values> os2;
    if (traits >> 28 == 0)
        os2 = OS2Parser::parse(table(font, FontFace::tag("OS/2")), font.postScriptName());
    return detect(traits, os2);
}

} // namespace glyphora
