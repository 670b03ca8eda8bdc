#pragma once
// Which of the library's typographic feature keys (ligatures, fractions,
// alternates, vertical positions, small capitals, figure spacing and style)
// a face supports, read from its own tables: the AAT feature names ('feat')
// and the feature lists of GSUB and GPOS. The keys are stored with every
// face and filtered on. Also the face's declared features with their
// settings, for the feature browser.
//
// Stateless: any thread may call it, each face by one thread at a time.
// Nothing here throws: a missing table gives nothing, an unsupported version
// nothing and a warning, a damaged table what was read before the damage
// and a warning.

#include "parsing/FontFeature.h"
#include "parsing/Parser.h"
#include "parsing/RawFontFeature.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace glyphora {

class FontFace;

class FeatureExtractor {
public:
    using Features = std::unordered_set<FontFeature>;

    // The AAT feature types read, by their registry numbers.
    static constexpr std::uint16_t ligatureKey = 1;
    static constexpr std::uint16_t figureSpacingKey = 6;
    static constexpr std::uint16_t verticalKey = 10;
    static constexpr std::uint16_t fractionKey = 11;
    static constexpr std::uint16_t characterAltKey = 17;
    static constexpr std::uint16_t figureStyleKey = 21;
    static constexpr std::uint16_t stylisticAltKey = 35;
    static constexpr std::uint16_t contextualAltKey = 36;
    static constexpr std::uint16_t lowerSmallCapsKey = 37;
    static constexpr std::uint16_t upperSmallCapsKey = 38;

    // The features of the face: those of 'feat' when the face has one, and
    // those of GSUB and GPOS when it has either.
    static Features extract(const FontFace& font);

    // The features of the face's 'feat' table; empty without a usable one.
    static Features extractAATFeatures(const FontFace& font);
    // The features of the tags of GPOS and GSUB together.
    static Features extractOpenTypeFeatures(const FontFace& font);
    // The feature tags of the feature list of one layout table ('GSUB' or
    // 'GPOS', first character in the most significant byte).
    static std::set<std::string> featureTags(const FontFace& font, std::uint32_t tableTag);

    // The same over a table's bytes (nothing: the face has no such table);
    // `postScriptName` names the face in warnings.
    static Features aatFeatures(std::optional<Parser::Bytes> featTable, std::string_view postScriptName);
    static std::set<std::string> featureTags(std::optional<Parser::Bytes> table, std::uint32_t tableTag,
                                             std::string_view postScriptName);

    // The feature key of one OpenType feature tag, or none. Every tag that
    // begins with "cv" is a character alternate and every one that begins
    // with "ss" a stylistic alternate, the math feature "ssty" included.
    static std::optional<FontFeature> feature(std::string_view tag);

    // The selectors of one AAT feature's settings: `count` 4-byte settings
    // at `offset` of the table, each a selector and a skipped name index.
    // Throws Error<Parser::ParserError> outOfBounds when they do not fit.
    static std::vector<std::uint16_t> readSelectors(const Parser& table, std::int64_t offset, std::uint16_t count);

    // The features the face declares, with their settings: the AAT feature
    // types of 'feat' in table order, then the OpenType tags of GSUB and
    // GPOS, each once. An AAT feature or setting that the font does not name
    // is left out.
    static std::vector<RawFontFeature> transformFeatures(const FontFace& font);
};

} // namespace glyphora
