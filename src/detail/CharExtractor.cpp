#include "detail/CharExtractor.h"

#include "detail/CharFilter.h"
#include "foundation/CollectionAlgorithms.h"
#include "platform/facilities/fonts/FontFace.h"

#include <algorithm>
#include <unordered_map>

namespace glyphora {

namespace {

constexpr unsigned glyphLimit = 65535;

std::uint16_t glyphId(unsigned glyph) { return glyph < glyphLimit ? static_cast<std::uint16_t>(glyph) : 0; }

} // namespace

CharExtractor::CharExtractor(std::shared_ptr<const FontFace> font) : font_(std::move(font)) {}

std::vector<CharacterItem> CharExtractor::characters(const CharacterSet& characters) const
{
    const FontFace& font = *font_;
    return extract(font.characterGlyphs(), characters, font.glyphCount(),
                   [&font](std::uint16_t glyph) { return font.glyphHasInk(glyph); });
}

std::vector<CharacterItem> CharExtractor::characters() const
{
    const FontFace& font = *font_;
    const auto map = font.characterGlyphs();
    CharacterSet own;
    for (const auto& [character, glyph] : map)
        own.insert(character);
    return extract(map, own, font.glyphCount(), [&font](std::uint16_t glyph) { return font.glyphHasInk(glyph); });
}

std::vector<CharacterItem> CharExtractor::extract(const std::vector<std::pair<std::uint32_t, unsigned>>& map,
                                                  const CharacterSet& characters, unsigned glyphCount,
                                                  const InkTest& hasInk)
{
    std::unordered_map<std::uint32_t, unsigned> glyphs(map.begin(), map.end());
    std::vector<CharacterItem> all;
    for (std::uint32_t scalar : characters.codePoints()) {
        if (scalar >= 0xD800 && scalar <= 0xDFFF)
            continue;
        const auto found = glyphs.find(scalar);
        all.push_back(CharacterItem::character(scalar, found == glyphs.end() ? 0 : glyphId(found->second)));
    }
    std::vector<CharacterItem> unmapped = unmappedGlyphs(glyphCount, all);

    std::vector<CharacterItem> items;
    items.reserve(all.size() + unmapped.size());
    for (CharacterItem& item : all)
        if (CharFilter::allows(item))
            items.push_back(std::move(item));
    std::move(unmapped.begin(), unmapped.end(), std::back_inserter(items));

    const std::unordered_set<std::uint16_t> empty = emptyGlyphs(items, hasInk);
    if (!empty.empty())
        std::erase_if(items, [&](const CharacterItem& item) { return empty.contains(item.glyph); });
    return items;
}

std::vector<CharacterItem> CharExtractor::unmappedGlyphs(unsigned glyphCount, const std::vector<CharacterItem>& excluding)
{
    std::vector<CharacterItem> unmapped;
    if (glyphCount < 2)
        return unmapped;
    std::vector<bool> reached(std::min(glyphCount, glyphLimit), false);
    for (const CharacterItem& item : excluding)
        if (item.glyph < reached.size())
            reached[item.glyph] = true;
    for (unsigned glyph = 1; glyph < reached.size(); ++glyph)
        if (!reached[glyph])
            unmapped.push_back(CharacterItem::unmapped(static_cast<std::uint16_t>(glyph)));
    return unmapped;
}

std::unordered_set<std::uint16_t> CharExtractor::emptyGlyphs(const std::vector<CharacterItem>& items,
                                                             const InkTest& hasInk)
{
    std::vector<std::uint16_t> distinct;
    distinct.reserve(items.size());
    std::vector<bool> seen(glyphLimit, false);
    for (const CharacterItem& item : items)
        if (!seen[item.glyph]) {
            seen[item.glyph] = true;
            distinct.push_back(item.glyph);
        }
    const std::vector<std::uint16_t> empty =
        parallelFilter(distinct, chunkSize, [&hasInk](std::uint16_t glyph) { return !hasInk(glyph); });
    return std::unordered_set<std::uint16_t>(empty.begin(), empty.end());
}

} // namespace glyphora
