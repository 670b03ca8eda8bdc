#pragma once
// The dynamic preview sample: each font shows text in its own script. A
// built-in sample is chosen for the font and cut to what the font really
// draws; when too little of it is drawable, a sample is generated from the
// font's characters, and failing that some of its glyphs are shown. Pure
// functions of their arguments; the face must be used by one thread at a time.

#include "foundation/CharacterSet.h"
#include "preview/DisplayContent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

class FontFace;
class FontItem;
class SampleCatalog;

// The content of a preview made concrete for one font: characters to shape,
// or glyph ids to draw as they are.
struct ResolvedContent {
    struct Characters {
        std::string text;
        friend bool operator==(const Characters&, const Characters&) = default;
    };
    struct Glyphs {
        std::vector<std::uint16_t> ids;
        friend bool operator==(const Glyphs&, const Glyphs&) = default;
    };
    std::variant<Characters, Glyphs> value;
    friend bool operator==(const ResolvedContent&, const ResolvedContent&) = default;
};

namespace DynamicSample {

// Whether the first non-space character of a sample drew ink, decided once
// per sample text.
enum class InkState { unknown, blank, hasInk };

// The built-in sample for the font cut to L non-space drawable characters
// when at least T of them remain; else a generated sample (possibly empty).
std::string text(const FontFace& face, DisplayContent::Size size, bool dropSpaces, const SampleCatalog& catalog);

// Whether a character of a built-in sample is kept. Once the first
// non-space character drew ink, later covered characters are kept untested.
bool keeps(char32_t scalar, const CharacterSet& characters, bool dropSpaces, InkState& ink, const FontFace& face);

// A character is blank when the face maps no glyph to it or its glyph has
// neither outline points nor a bitmap in any strike. A glyph whose outline
// cannot be loaded (a bitmap glyph) counts as drawing ink.
bool isBlank(char32_t scalar, const FontFace& face);

// Up to L characters picked from the face's characters by a fixed
// pseudo-random walk, letters first; empty for an empty set.
std::string generate(const FontFace& face, const CharacterSet& characters, DisplayContent::Size size);

// Up to `count` (or, with `all`, every) inked glyphs of the face in the same
// walk; none for a face without glyphs.
std::optional<std::vector<std::uint16_t>> glyphs(const FontFace& face, int count, bool all);

} // namespace DynamicSample

// The content for the item's face: a dynamic sample becomes characters, or
// glyphs when the face yields no characters, or the empty text.
ResolvedContent resolve(const DisplayContent& content, const FontItem& item, const SampleCatalog& catalog);

} // namespace glyphora
