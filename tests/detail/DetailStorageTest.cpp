#include "detail/DetailStorage.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

struct DetailStorageFixture : ::testing::Test {
    Preferences prefs{testing::scratchDefaults("detail-storage")};
};

TEST_F(DetailStorageFixture, InitialTabFollowsTheRequestThenThePreferredThenTheLastTab)
{
    struct Case {
        std::optional<Detail> requested;
        std::int64_t preferred, last;
        Detail expected;
    };
    const Case cases[] = {
        {std::nullopt, -1, 4, Detail::features},
        {std::nullopt, -1, 9, Detail::familyPreview},
        {std::nullopt, 6, 4, Detail::info},
        {std::nullopt, 6, 9, Detail::info},
        {std::nullopt, 7, 1, Detail::familyList},
        {Detail::text, 6, 4, Detail::text},
    };
    for (const auto& c : cases) {
        prefs.set(c.preferred, Preferences::preferredDetailContentView());
        prefs.set(c.last, Preferences::lastDetailView());
        EXPECT_EQ(DetailStorage(c.requested, prefs).initial(), c.expected) << c.preferred << " " << c.last;
    }
}

TEST_F(DetailStorageFixture, ShowingATabRemembersItAndContentTabsAlsoAsTheContentTab)
{
    DetailStorage storage(std::nullopt, prefs);
    EXPECT_FALSE(storage.current());
    storage.shown(Detail::text);
    EXPECT_EQ(prefs.integer(Preferences::lastDetailView()), 3);
    EXPECT_EQ(prefs.integer(Preferences::lastDetailContentView()), 3);
    storage.shown(Detail::familyList);
    EXPECT_EQ(storage.current(), Detail::familyList);
    EXPECT_EQ(prefs.integer(Preferences::lastDetailView()), 1);
    EXPECT_EQ(prefs.integer(Preferences::lastDetailContentView()), 3);
    EXPECT_EQ(rememberedContentDetail(prefs), Detail::text);
}

TEST(DetailHeaderRules, TitleShowsTheFamilySizeOnlyForATargetedFamilyOfTwoOrMore)
{
    EXPECT_EQ(detailHeaderTitle("Serif Bold", 5, true), "Serif Bold \u2022 5");
    EXPECT_EQ(detailHeaderTitle("Serif Bold", 1, true), "Serif Bold");
    EXPECT_EQ(detailHeaderTitle("Serif Bold", 5, false), "Serif Bold");
}

TEST(DetailHeaderRules, FeaturesAndVariablesApplyOnlyToFontsThatHaveThem)
{
    using D = Detail;
    const std::vector<D> always{D::familyPreview, D::familyList, D::characters, D::text, D::info};
    EXPECT_EQ(availableDetails({}), always);
    EXPECT_EQ(availableDetails({.hasFeatures = true}),
              (std::vector<D>{D::familyPreview, D::familyList, D::characters, D::text, D::features, D::info}));
    EXPECT_EQ(availableDetails({.isVariable = true}),
              (std::vector<D>{D::familyPreview, D::familyList, D::characters, D::text, D::variations, D::info}));
    // A colour font needs palettes for the Variables tab.
    EXPECT_EQ(availableDetails({.isColor = true}), always);
    EXPECT_EQ(availableDetails({.isColor = true, .hasPalettes = true}).size(), 6u);
}

} // namespace
} // namespace glyphora
