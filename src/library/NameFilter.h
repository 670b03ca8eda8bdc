#pragma once
// The search field's filter on names: one run of search text, compared with
// the names of the chosen scopes, ignoring case and accents.
//
// Quotes (U+0022) choose the comparison: none, CONTAINS; a quote at the end
// only, ENDSWITH; at the start only, BEGINSWITH; at both ends, equality. A text
// of one quote, or an empty text, gives no filter. Only the name scope with
// CONTAINS splits the term into words at spaces (every word must occur in one
// of the font's three names); other scopes compare the whole term.

#include "foundation/StorePredicate.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace glyphora {

// The scopes of the search field.
enum class SearchOption { name, family, manufacturer, designer, notes };

class NameFilter final : public FontPredicatable {
public:
    // The stored key paths that a name filter compares.
    enum class Property {
        name,
        displayName,
        localizedDisplayName,
        familyName,
        localizedFamilyName,
        manufacturer,
        designer,
        notes,
    };
    static std::string rawValue(Property property);
    // Exactly the eight key paths; nothing for any other text.
    static std::optional<Property> property(std::string_view rawValue);

    // No filter when the text gives no search term. No scopes means {name}.
    static std::optional<NameFilter> make(const std::string& text, const std::set<SearchOption>& scopes);

    // The font whose name or display name is the given one, ignoring case but
    // not accents, after trimming white space and line ends from both ends.
    static StorePredicate exactNamePredicate(const std::string& name);

    StorePredicate predicate() const override { return predicate_; }

private:
    explicit NameFilter(StorePredicate predicate) : predicate_(std::move(predicate)) {}
    StorePredicate predicate_;
};

} // namespace glyphora
