#pragma once
// The cells of the characters panel for one font: every character of a set
// whose glyph leaves ink and that CharFilter lets pass, in ascending order,
// then the glyphs that no character reaches and that leave ink, in ascending
// glyph order. Glyph 0 is never listed as an unmapped glyph, nor is a glyph
// that a filtered character (a space) reaches.
//
// The ink test runs in chunks of 100 distinct glyphs on the global pool;
// everything else runs on the calling thread. The extractor reads the face's
// character map on the calling thread, so the face is not to be used by
// another thread meanwhile (the ink test itself may be shared).

#include "detail/CharacterItem.h"
#include "foundation/CharacterSet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace glyphora {

class FontFace;

class CharExtractor {
public:
    explicit CharExtractor(std::shared_ptr<const FontFace> font);

    // The characters of `characters` as above; a character the font does
    // not map gets glyph 0.
    std::vector<CharacterItem> characters(const CharacterSet& characters) const;
    // The same over the font's own character map (FontFace::characterGlyphs).
    std::vector<CharacterItem> characters() const;

    // The steps without a font, for the extractor and its tests: `map` is
    // the font's character map in ascending order, `hasInk` the ink test
    // (called from several threads at once).
    using InkTest = std::function<bool(std::uint16_t glyph)>;
    static std::vector<CharacterItem> extract(const std::vector<std::pair<std::uint32_t, unsigned>>& map,
                                              const CharacterSet& characters, unsigned glyphCount,
                                              const InkTest& hasInk);
    // Glyphs 1 ..< min(glyphCount, 65535) that no item reaches; none for a
    // font of fewer than 2 glyphs.
    static std::vector<CharacterItem> unmappedGlyphs(unsigned glyphCount, const std::vector<CharacterItem>& excluding);
    // The glyphs of the items without ink, each tested once.
    static std::unordered_set<std::uint16_t> emptyGlyphs(const std::vector<CharacterItem>& items,
                                                         const InkTest& hasInk);

    static constexpr std::size_t chunkSize = 100;

private:
    std::shared_ptr<const FontFace> font_;
};

} // namespace glyphora
