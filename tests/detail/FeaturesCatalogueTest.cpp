#include "detail/FeaturesDataSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

std::vector<std::string> featureIdentifiersOf(const FeatureGroup& group)
{
    std::vector<std::string> identifiers;
    for (const auto& subGroup : group.subGroups)
        for (const DisplayFeature& feature : subGroup)
            identifiers.push_back(feature.rawValue());
    return identifiers;
}

TEST(FeaturesCatalogue, HasTwelveGroupsInOrderWithTheirSubGroups)
{
    const std::vector<FeatureGroup>& groups = FeaturesDataSource::catalogue();
    const struct {
        std::string name;
        std::vector<std::size_t> subGroupSizes;
    } expected[] = {
        {"Ligatures", {5}},
        {"Figures", {2, 2, 1}},
        {"Superiors/Inferiors", {4}},
        {"Alternates", {2, 2, 2, 6}},
        {"Fractions", {2}},
        {"Capitals", {2, 2, 2}},
        {"Character Variants", {99}},
        {"Stylistic Sets", {20}},
        {"Math", {4}},
        {"Spacing", {2, 9}},
        {"Script Specific", {19, 13, 20}},
        {"Vertical", {9}},
    };
    ASSERT_EQ(groups.size(), std::size(expected));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(groups[i].displayName, expected[i].name);
        std::vector<std::size_t> sizes;
        for (const auto& subGroup : groups[i].subGroups)
            sizes.push_back(subGroup.size());
        EXPECT_EQ(sizes, expected[i].subGroupSizes);
    }
    EXPECT_EQ(featureIdentifiersOf(groups[0]), (std::vector<std::string>{"rlig", "liga", "dlig", "clig", "hlig"}));
    // Numbered features are written with two digits, in increasing order.
    const std::vector<std::string> variants = featureIdentifiersOf(groups[6]);
    EXPECT_EQ(variants.front(), "cv01");
    EXPECT_EQ(variants.back(), "cv99");
    EXPECT_EQ(featureIdentifiersOf(groups[7]).back(), "ss20");
    EXPECT_EQ(groups[11].subGroups[0].back().rawValue(), "vrt2");
}

TEST(FeaturesCatalogue, GroupedIdentifiersHoldEveryFeatureOnce)
{
    const auto& identifiers = FeaturesDataSource::catalogueTags();
    EXPECT_EQ(identifiers.size(), 229u);
    std::size_t listed = 0;
    for (const FeatureGroup& group : FeaturesDataSource::catalogue())
        listed += featureIdentifiersOf(group).size();
    EXPECT_EQ(listed, 229u) << "an identifier is listed twice";

    for (const char* in : {"ss07", "cv42", "liga", "vrt2", "zero", "case"})
        EXPECT_TRUE(identifiers.contains(in)) << in;
    for (const char* out : {"ss21", "cv00", "cv100", "aalt", "size", "ccmp", "numr", "dnom"})
        EXPECT_FALSE(identifiers.contains(out)) << out;
}

// The fourteen registered tags that no group shows; every other one is grouped.
TEST(FeaturesCatalogue, LeavesOutExactlyTheFourteenUngroupedTags)
{
    const auto& identifiers = FeaturesDataSource::catalogueTags();
    std::set<std::string> ungrouped;
    for (const OTFeature feature : OTFeature::allCases())
        if (!identifiers.contains(std::string(feature.rawValue())))
            ungrouped.insert(std::string(feature.rawValue()));
    EXPECT_EQ(ungrouped, (std::set<std::string>{"aalt", "ccmp", "dnom", "hngl", "lfbd", "ltra", "ltrm", "mset", "numr",
                                                "opbd", "rtbd", "rtla", "rtlm", "size"}));
}

} // namespace
