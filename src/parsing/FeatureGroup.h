#pragma once
// The named groups in which the program shows typographic features: each
// group a list of subgroups of related features, in display order. The
// feature browser, the Typography menu and the feature filter take their
// groups from here and narrow them to what a font offers.

#include "parsing/DisplayFeature.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace glyphora {

struct FeatureGroup {
    std::string displayName;  // localised when the group is built
    std::vector<std::vector<DisplayFeature>> subGroups;

    // A group whose subgroups are those of `groups`, in order, empty ones
    // included; the names of `groups` are dropped.
    static FeatureGroup combined(std::string displayName, const std::vector<FeatureGroup>& groups);

    // This group with only the features whose key (DisplayFeature::rawValue:
    // "liga", "ss03", "1 2") is in `keys`, compared exactly, and without the
    // subgroups left empty. No subgroups at all: the font offers nothing of it.
    FeatureGroup groups(const std::unordered_set<std::string>& keys) const;

    // The fourteen groups, each built on first use (its name looked up then)
    // and unchanged afterwards; safe to call from any thread.
    static const FeatureGroup& ligatures();
    static const FeatureGroup& figures();
    static const FeatureGroup& alternates();
    static const FeatureGroup& fractions();
    static const FeatureGroup& capitals();
    static const FeatureGroup& smallcaps();
    static const FeatureGroup& ordinals();
    static const FeatureGroup& characterVariants();
    static const FeatureGroup& stylisticSets();
    static const FeatureGroup& math();
    static const FeatureGroup& spacing();
    static const FeatureGroup& scriptSpecific();
    static const FeatureGroup& misc();
    static const FeatureGroup& vertical();

    friend bool operator==(const FeatureGroup&, const FeatureGroup&) = default;
};

} // namespace glyphora
