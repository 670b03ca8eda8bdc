#include "detail/DetailControlling.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(DetailTabs, StoredValuesOutsideTheSevenTabsAreNoTab)
{
    for (std::int64_t raw = 0; raw < 7; ++raw) {
        const auto detail = detailFromRaw(raw);
        ASSERT_TRUE(detail) << raw;
        EXPECT_EQ(detailRawValue(*detail), raw);
        EXPECT_EQ(detailKeyDigit(*detail), raw + 1);
    }
    for (std::int64_t raw : {-1, 7, 9, 12})
        EXPECT_FALSE(detailFromRaw(raw)) << raw;
    EXPECT_TRUE(isFamilyDetail(Detail::familyList));
    EXPECT_FALSE(isFamilyDetail(Detail::characters));
}

TEST(DetailTabs, GroupsFamilyAndContentTabsInTheOrderFirstMet)
{
    using D = Detail;
    const std::vector<D> all(allDetails.begin(), allDetails.end());
    EXPECT_EQ(groupSwitcherItems(all),
              (std::vector<std::vector<D>>{{D::familyPreview, D::familyList},
                                           {D::characters, D::text, D::features, D::variations, D::info}}));
    EXPECT_EQ(groupSwitcherItems({D::info, D::familyList, D::text, D::familyPreview}),
              (std::vector<std::vector<D>>{{D::info, D::text}, {D::familyList, D::familyPreview}}));
    EXPECT_TRUE(groupSwitcherItems({}).empty());
}

} // namespace
} // namespace glyphora
