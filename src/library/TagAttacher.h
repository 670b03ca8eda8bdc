#pragma once
// Connects fonts and tags in both directions: the one store predicate with
// which a set of tags and filters selects fonts, and the tags that describe
// one font (for its detail pane). Also the order in which lists of tags are
// shown. It keeps no state; the writes that attach and detach tags are the
// attachment repository's.

#include "foundation/StorePredicate.h"
#include "library/Tag.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class TagAttacher {
public:
    using Filters = std::vector<std::shared_ptr<const FontPredicatable>>;

    // The tags are alternatives and every filter narrows their union: the AND
    // of the filters' predicates (in order) and the OR of the tags'
    // predicates, `all` left out. None selects every font.
    std::optional<StorePredicate> predicate(const std::vector<Tag>& tags, const Filters& filters = {}) const;

    // The sorted tags of the stored font with the id: its own stored tags,
    // tagged or untagged, its source (manual imports, font book), and active,
    // user and last import or their inverses. Empty when no stored font has
    // the id or the library cannot be opened on this thread (the default
    // configuration). Never throws.
    std::vector<Tag> tags(const std::string& fontID) const;

    // Stable, by the order of tags (lower-cased id with inversions removed).
    static void sort(std::vector<Tag>& tags);
};

} // namespace glyphora
