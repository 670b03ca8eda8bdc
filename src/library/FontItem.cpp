#include "library/FontItem.h"

#include "foundation/UnicodeScalars.h"
#include "parsing/FontDataExtractor.h"
#include "parsing/GlyphMeasurer.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/ManagedFont.h"

#include <cstdint>

namespace glyphora {

namespace {

// OS/2 from version 2 on: sCapHeight at byte 88 (the face reads sxHeight itself).
constexpr std::size_t os2CapHeightOffset = 88;

std::optional<std::int32_t> os2CapHeight(const std::optional<std::vector<std::uint8_t>>& table)
{
    if (!table || table->size() < os2CapHeightOffset + 2)
        return std::nullopt;
    const unsigned version = (unsigned((*table)[0]) << 8) | (*table)[1];
    if (version < 2)
        return std::nullopt;
    return static_cast<std::int32_t>(
        static_cast<std::int16_t>((unsigned((*table)[os2CapHeightOffset]) << 8) | (*table)[os2CapHeightOffset + 1]));
}

// The top of the glyph of a character, in font units; none without a glyph or ink.
std::optional<std::int32_t> glyphTop(const FontFace& face, char32_t character)
{
    auto glyph = face.glyphForCharacter(character);
    if (!glyph)
        return std::nullopt;
    auto metrics = face.glyphMetrics(*glyph);
    if (!metrics || !metrics->bounds)
        return std::nullopt;
    return metrics->bounds->yMax;
}

} // namespace

FontItem::FontItem(std::string id, std::shared_ptr<const FontFace> font, Descriptor descriptor,
                   std::filesystem::path url, CachedFontProps cached)
    : id_(std::move(id)), font_(std::move(font)), descriptor_(std::move(descriptor)), url_(std::move(url)),
      cached_(std::move(cached))
{
}

bool FontItem::covers(std::string_view text) const
{
    const std::u32string scalars = unicodeScalars(text);
    if (scalars.empty())
        return true;
    if (descriptor_.hasEmptyCharacterSet || !font_)
        return false;
    return withFont([&](const FontFace& face) {
        for (char32_t scalar : scalars)
            if (!face.glyphForCharacter(scalar))
                return false;
        return true;
    });
}

// The metrics a layout engine takes from the face: ascent and descent from
// 'hhea' (or OS/2 when 'hhea' has none), cap height and x-height from OS/2
// version 2 on, else measured on "H" and "x". The point size cancels out: a
// face made at size s has metrics of s times these fractions.
FontItem::CachedFontProps FontItem::CachedFontProps::fromExtractor(const FontDataExtractor& extractor)
{
    CachedFontProps props;
    props.postScriptName = extractor.postScriptName();
    props.displayName = extractor.displayName();
    props.localizedDisplayName = extractor.localizedDisplayName();

    const FontFace& face = extractor.font();
    const double unitsPerEm = face.unitsPerEm();
    if (unitsPerEm > 0) {
        const FontFace::VerticalMetrics vertical = face.verticalMetrics();
        props.ascender = vertical.ascender / unitsPerEm;
        // Negated as an integer: a face without descent stores 0, not -0.
        props.descender = double(-std::int64_t(vertical.descender)) / unitsPerEm;
        std::optional<std::vector<std::uint8_t>> os2;
        try {
            os2 = face.copyTable(FontFace::tag("OS/2"));
        } catch (const std::exception&) {
            os2.reset();
        }
        auto capHeight = os2CapHeight(os2);
        if (!capHeight || *capHeight == 0)
            if (auto top = glyphTop(face, U'H'))
                capHeight = *top;
        auto xHeight = vertical.xHeight;
        if (!xHeight || *xHeight == 0)
            if (auto top = glyphTop(face, U'x'))
                xHeight = *top;
        props.capHeight = double(capHeight.value_or(0)) / unitsPerEm;
        props.xHeight = double(xHeight.value_or(0)) / unitsPerEm;
    }
    props.xRatio = GlyphMeasurer::xRatio(face);
    return props;
}

FontItem::CachedFontProps FontItem::CachedFontProps::fromManagedFont(const ManagedFont& font)
{
    CachedFontProps props;
    props.postScriptName = font.name;
    props.displayName = font.displayName;
    props.localizedDisplayName = font.localizedDisplayName;
    props.ascender = font.ascender;
    props.capHeight = font.capHeight;
    props.xHeight = font.xHeight;
    props.xRatio = font.xRatio;
    props.descender = font.descender;
    return props;
}

} // namespace glyphora
