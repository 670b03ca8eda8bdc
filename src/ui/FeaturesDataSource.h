#pragma once
// The features panel's fixed arrangement of typographic features: twelve
// groups in display order, each a list of sub-groups of related features.
// The panel keeps, per sub-group, the features a font has and drops the
// sub-groups left empty (FeatureGroup::groups); the identifiers tell which of
// a font's features belong to some group at all.
//
// This is the panel's own list: the menus and the feature filter group
// features differently (FeatureGroup's fourteen groups in parsing).

#include "parsing/FeatureGroup.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace glyphora {

class FeaturesDataSource {
public:
    // The twelve groups, their names localised; built once, on first use, and
    // unchanged afterwards. Any thread.
    static const std::vector<FeatureGroup>& featureGroups();
    // DisplayFeature::rawValue of every feature of every group (229 of them).
    static const std::unordered_set<std::string>& groupedFeatureIdentifiers();
};

} // namespace glyphora
