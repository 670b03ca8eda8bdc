#pragma once
// One AAT feature setting (feature type and selector of the font feature
// registry), and the lookups by number over the catalogue of known types.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

class AATFeatureType;
class AATSelector;
class DisplayFeature; // include "parsing/DisplayFeature.h" to call openTypeEquivalent, defined there

struct AATFeature {
    std::int64_t aatType = 0;
    std::int64_t aatSelector = 0;

    // The two numbers in decimal with one space between them ("1 2").
    std::string rawValue() const;
    // Split at spaces, empty pieces dropped: exactly two decimal integers
    // (optional sign) give a value; anything else gives nothing.
    static std::optional<AATFeature> fromRawValue(std::string_view text);

    // Feature type number → its enumeration, for the 39 known types. Built on
    // first use and never changed afterwards.
    static const std::map<std::int64_t, AATFeatureType>& typeRegistry();

    // The selector's name in words without a trailing " On" or " Off", or its
    // custom name; "?" for an unknown type or selector.
    static std::string displayName(std::int64_t type, std::int64_t selector);
    static std::optional<AATSelector> selector(std::int64_t type, std::int64_t selector);
    // False for an unknown type.
    static bool isExclusive(std::int64_t type);
    // The OpenType setting that does the same as the pair: a stylistic set for
    // the "On" selectors of StylisticAlternatives, a character variant for the
    // alternates of CharacterAlternatives, else the selector's OpenType feature.
    static std::optional<DisplayFeature> openTypeEquivalent(std::int64_t type, std::int64_t selector);

    friend constexpr bool operator==(const AATFeature&, const AATFeature&) noexcept = default;
};

} // namespace glyphora

template <>
struct std::hash<glyphora::AATFeature> {
    std::size_t operator()(const glyphora::AATFeature& feature) const noexcept
    {
        return std::hash<std::int64_t>{}(feature.aatType) * 1000003u
             ^ std::hash<std::int64_t>{}(feature.aatSelector);
    }
};
