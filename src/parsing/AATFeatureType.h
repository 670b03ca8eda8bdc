#pragma once
// The typed view of the AAT font feature registry: one AATFeatureType per
// feature type the program knows (an enumeration of that type's selectors),
// and AATSelector, one enumerator of such a type.

#include "parsing/OTFeature.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class AATSelector;

class AATFeatureType {
public:
    struct Enumerator {
        std::int64_t number;
        std::string name;
        std::optional<OTFeature> openTypeFeature;
        bool isListed;
    };

    // `anyNumberIsAlternate`: every selector number without an enumerator of
    // its own is an alternate carrying that number (CharacterAlternatives).
    AATFeatureType(std::string name, std::int64_t featureType, bool isExclusive,
                   std::vector<Enumerator> enumerators, bool anyNumberIsAlternate = false);

    // Selectors point at their type, so a type never moves.
    AATFeatureType(const AATFeatureType&) = delete;
    AATFeatureType& operator=(const AATFeatureType&) = delete;

    // The enumeration's name ("Ligatures").
    const std::string& name() const noexcept { return name_; }
    std::int64_t featureType() const noexcept { return featureType_; }
    // Exactly one selector of the type is in force at a time.
    bool isExclusive() const noexcept { return isExclusive_; }

    // Every enumerator in declaration order. CharacterAlternatives lists only
    // NoAlternates, since its alternates are open-ended.
    std::vector<AATSelector> allCases() const;
    // The selector of a number, or nothing when the number is none of the
    // type's selectors.
    std::optional<AATSelector> selector(std::int64_t number) const;

private:
    std::string name_;
    std::int64_t featureType_;
    bool isExclusive_;
    std::vector<Enumerator> enumerators_;
    bool anyNumberIsAlternate_;
};

// One selector of a known feature type. Equal when type and selector number
// are equal.
class AATSelector {
public:
    const AATFeatureType& enumeration() const noexcept { return *type_; }

    // The selector number of the registry.
    std::int64_t rawValue() const noexcept { return number_; }
    // The enumerator's name ("CommonLigaturesOn"); an alternate of
    // CharacterAlternatives carries its number ("Alternates(3)").
    std::string name() const;

    bool isExclusive() const noexcept { return type_->isExclusive(); }
    std::int64_t featureType() const noexcept { return type_->featureType(); }
    // The OpenType feature that does the same, if any.
    std::optional<OTFeature> openTypeFeature() const noexcept;
    // False for the selectors that stand for no feature or the type's default,
    // and for both selectors of AllTypographicFeatures: feature lists leave
    // them out.
    bool isListed() const noexcept;
    // A name that replaces the one derived from the enumerator name.
    std::optional<std::string> customName() const;

    friend bool operator==(const AATSelector& a, const AATSelector& b) noexcept
    {
        return a.featureType() == b.featureType() && a.number_ == b.number_;
    }

private:
    friend class AATFeatureType;
    AATSelector(const AATFeatureType* type, std::int64_t number,
                const AATFeatureType::Enumerator* enumerator) noexcept
        : type_(type), number_(number), enumerator_(enumerator) {}

    const AATFeatureType* type_;
    std::int64_t number_;
    // Null for an alternate of CharacterAlternatives, which has no fixed entry.
    const AATFeatureType::Enumerator* enumerator_;
};

} // namespace glyphora

template <>
struct std::hash<glyphora::AATSelector> {
    std::size_t operator()(const glyphora::AATSelector& selector) const noexcept
    {
        return std::hash<std::int64_t>{}(selector.featureType()) * 1000003u
             ^ std::hash<std::int64_t>{}(selector.rawValue());
    }
};
