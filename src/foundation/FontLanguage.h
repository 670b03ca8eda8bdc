#pragma once
// A language a font supports, by its code as the font states it (case kept),
// and the filter for fonts supporting it. Fonts list their languages with a
// lot of noise: codes that are no language codes at all, and regional or
// script variants listed beside their generic form (en beside en-GB).
// filterRedundant() keeps the codes worth storing and filtering by.

#include "foundation/StorePredicate.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace glyphora {

struct FontLanguage : FontPredicatable {
    // The verdict on one code within one font's list of codes.
    struct Redundant {
        std::string generic; // the more generic code, also in the list
        bool operator==(const Redundant&) const = default;
    };
    struct Significant {
        bool operator==(const Significant&) const = default;
    };
    struct Invalid {
        bool operator==(const Invalid&) const = default;
    };
    using Significance = std::variant<Redundant, Significant, Invalid>;

    explicit FontLanguage(std::string code) : code(std::move(code)) {}

    // The stored fonts that list this code among their languages.
    StorePredicate predicate() const override;

    // `codes` is the set of all codes of the same font. With `allowInvalid`
    // codes that lack the shape of a language code count as significant.
    static Significance significance(std::string_view code, const std::unordered_set<std::string>& codes,
                                     bool allowInvalid);

    // The significant codes of a font's list, first occurrences only, in the
    // list's order.
    static std::vector<std::string> filterRedundant(const std::vector<std::string>& codes, bool allowInvalid);

    bool operator==(const FontLanguage& other) const { return code == other.code; }

    std::string code;
};

} // namespace glyphora

template <>
struct std::hash<glyphora::FontLanguage> {
    std::size_t operator()(const glyphora::FontLanguage& language) const noexcept
    {
        return std::hash<std::string>()(language.code);
    }
};
