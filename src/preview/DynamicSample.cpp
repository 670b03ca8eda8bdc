#include "preview/DynamicSample.h"

#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"
#include "library/FontItem.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/SampleCatalog.h"

#include <unicode/uchar.h>

#include <array>

namespace glyphora {

namespace {

// The step of the walks over characters and glyphs: large and odd, so that
// the walk spreads over the whole set.
constexpr std::uint64_t walkStep = 502687;

constexpr int letterBucket = 0;
constexpr int skipped = -1;

// Letters, other symbols, numbers and other symbols, punctuation and the rest.
int bucketOf(char32_t c)
{
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_OTHER_LETTER:
        return letterBucket;
    case U_OTHER_SYMBOL:
        return 1;
    case U_MODIFIER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
        return 2;
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
        return 3;
    default:
        return skipped;
    }
}

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Outline ink, or, for a glyph without an outline, a bitmap or colour glyph
// of one of the face's strikes (a colour bitmap face may have no outlines).
bool hasInk(const FontFace& face, unsigned glyph)
{
    std::optional<FontFace::GlyphMetrics> metrics = face.glyphMetrics(glyph);
    return (metrics && metrics->bounds) || face.glyphHasInk(glyph);
}

} // namespace

bool DynamicSample::isBlank(char32_t scalar, const FontFace& face)
{
    std::optional<unsigned> glyph = face.glyphForCharacter(scalar);
    if (!glyph)
        return true;
    std::optional<FontFace::GlyphMetrics> metrics = face.glyphMetrics(*glyph);
    if (!metrics || metrics->bounds)
        return false;
    // An empty outline may stand for a bitmap: colour bitmap faces (CBDT)
    // carry no outlines at all.
    return !face.glyphHasInk(*glyph);
}

bool DynamicSample::keeps(char32_t scalar, const CharacterSet& characters, bool dropSpaces, InkState& ink,
                          const FontFace& face)
{
    if (!characters.contains(scalar))
        return false;
    if (isWhiteSpaceOrNewline(scalar))
        return !dropSpaces;
    if (ink == InkState::hasInk)
        return true;
    const bool blank = isBlank(scalar, face);
    if (ink == InkState::unknown)
        ink = blank ? InkState::blank : InkState::hasInk;
    return !blank;
}

std::string DynamicSample::text(const FontFace& face, DisplayContent::Size size, bool dropSpaces,
                                const SampleCatalog& catalog)
{
    const CharacterSet characters = face.characterSet();
    const int length = DisplayContent::length(size);
    if (const Sample* sample =
            catalog.sample(face.postScriptName(), SampleCatalog::fontLanguages(face.languages()), characters)) {
        const std::string& full = sample->text(size);
        std::string kept;
        InkState ink = InkState::unknown;
        int counted = 0;
        for (std::size_t offset = 0; offset < full.size();) {
            const char32_t c = nextScalar(full, offset);
            if (!keeps(c, characters, dropSpaces, ink, face))
                continue;
            if (counted == length)
                break;
            appendUTF8(kept, c);
            if (!isWhiteSpaceOrNewline(c))
                ++counted;
        }
        if (counted >= DisplayContent::threshold(size))
            return kept;
    }
    return generate(face, characters, size);
}

std::string DynamicSample::generate(const FontFace& face, const CharacterSet& characters, DisplayContent::Size size)
{
    const std::vector<std::uint32_t> members = characters.codePoints();
    if (members.empty())
        return {};
    const std::size_t length = static_cast<std::size_t>(DisplayContent::length(size));
    const std::size_t threshold = static_cast<std::size_t>(DisplayContent::threshold(size));
    std::array<std::vector<char32_t>, 4> buckets;

    const std::uint64_t n = members.size();
    const std::uint64_t start = walkStep % n;
    std::uint64_t index = start;
    do {
        const char32_t c = members[index];
        index = (index + walkStep) % n;
        if (c > CharacterSet::maximumCodePoint || isSurrogate(c) || c == 0x25CC || isWhiteSpaceOrNewline(c))
            continue;
        const int bucket = bucketOf(c);
        if (bucket == skipped || buckets[bucket].size() >= length || isBlank(c, face))
            continue;
        buckets[bucket].push_back(c);
        if (bucket == letterBucket && buckets[letterBucket].size() == length)
            break;
    } while (index != start);

    std::vector<char32_t> assembly;
    for (const auto& bucket : buckets)
        if (bucket.size() >= threshold)
            assembly.insert(assembly.end(), bucket.begin(), bucket.end());
    if (assembly.size() < length)
        for (const auto& bucket : buckets)
            if (bucket.size() < threshold)
                assembly.insert(assembly.end(), bucket.begin(), bucket.end());

    std::string text;
    for (std::size_t i = 0; i < assembly.size() && i < length; ++i)
        appendUTF8(text, assembly[i]);
    return text;
}

std::optional<std::vector<std::uint16_t>> DynamicSample::glyphs(const FontFace& face, int count, bool all)
{
    const std::uint64_t n = face.glyphCount();
    if (n < 1)
        return std::nullopt;
    const std::uint64_t wanted = all ? n : std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(count, 0)), n);
    std::vector<std::uint16_t> collected;
    if (wanted < 1)
        return collected;
    const std::uint64_t start = walkStep % n;
    std::uint64_t glyph = start;
    do {
        if (glyph != 0 && glyph <= 0xFFFF && hasInk(face, static_cast<unsigned>(glyph)))
            collected.push_back(static_cast<std::uint16_t>(glyph));
        glyph = (glyph + walkStep) % n;
    } while (collected.size() < wanted && glyph != start);
    return collected;
}

ResolvedContent resolve(const DisplayContent& content, const FontItem& item, const SampleCatalog& catalog)
{
    using C = DisplayContent;
    using R = ResolvedContent;
    return std::visit(
        [&](const auto& payload) -> R {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, C::Text>) {
                return R{R::Characters{payload.text}};
            } else if constexpr (std::is_same_v<T, C::Character>) {
                std::string text;
                appendUTF8(text, payload.scalar);
                return R{R::Characters{std::move(text)}};
            } else if constexpr (std::is_same_v<T, C::Glyphs>) {
                return R{R::Glyphs{payload.ids}};
            } else if constexpr (std::is_same_v<T, C::Glyph>) {
                return R{R::Glyphs{{payload.id}}};
            } else {
                if (!item.hasFont())
                    return R{R::Characters{}};
                return item.withFont([&](const FontFace& face) -> R {
                    std::string text = DynamicSample::text(face, payload.size, false, catalog);
                    if (!text.empty())
                        return R{R::Characters{std::move(text)}};
                    if (auto ids = DynamicSample::glyphs(face, DisplayContent::length(payload.size), false))
                        return R{R::Glyphs{std::move(*ids)}};
                    return R{R::Characters{}};
                });
            }
        },
        content.value);
}

} // namespace glyphora
