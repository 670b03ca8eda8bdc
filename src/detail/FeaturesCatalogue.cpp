#include "detail/FeaturesDataSource.h"

#include "parsing/FeatureGroup.h"

namespace glyphora {

namespace {

using SubGroup = std::vector<DisplayFeature>;

// The program's feature groups the tab lists, in its order; small caps and
// misc are left out (the capitals group holds the former).
std::vector<FeatureGroup> makeGroups()
{
    return {FeatureGroup::ligatures(),     FeatureGroup::figures(),        FeatureGroup::ordinals(),
            FeatureGroup::alternates(),    FeatureGroup::fractions(),      FeatureGroup::capitals(),
            FeatureGroup::characterVariants(), FeatureGroup::stylisticSets(), FeatureGroup::math(),
            FeatureGroup::spacing(),       FeatureGroup::scriptSpecific(), FeatureGroup::vertical()};
}

} // namespace

const std::vector<FeatureGroup>& FeaturesDataSource::catalogue()
{
    static const std::vector<FeatureGroup> groups = makeGroups();
    return groups;
}

const std::unordered_set<std::string>& FeaturesDataSource::catalogueTags()
{
    static const std::unordered_set<std::string> identifiers = [] {
        std::unordered_set<std::string> result;
        for (const FeatureGroup& featureGroup : catalogue())
            for (const SubGroup& subGroup : featureGroup.subGroups)
                for (const DisplayFeature& feature : subGroup)
                    result.insert(feature.rawValue());
        return result;
    }();
    return identifiers;
}

} // namespace glyphora
