// The sidebar's measures: size classes and row heights by the size mode,
// and the frames of cells, disclosure triangles and the selection.

#include "sidebar/SidebarMetrics.h"

#include <gtest/gtest.h>

using namespace glyphora;
namespace Metrics = glyphora::SidebarMetrics;

TEST(SidebarMetrics, SizeModeGivesSizeClassFontsAndRowHeights)
{
    struct Case {
        std::int64_t mode;
        int sizeClass;
        double title;
        double row;
    };
    const Case cases[] = {
        {-1, 1, 13, 30}, {0, 1, 13, 30}, {1, 0, 11, 26}, {2, 1, 13, 30}, {3, 2, 15, 34}, {7, 1, 13, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Metrics::sizeClass(c.mode), c.sizeClass);
        EXPECT_EQ(Metrics::titleFontSize(c.sizeClass), c.title);
        EXPECT_EQ(Metrics::countFontSize(c.sizeClass), c.title - 2);
        EXPECT_EQ(Metrics::rowHeight(c.mode), c.row);
    }
    EXPECT_EQ(Metrics::groupRowHeight, 32);
}

TEST(SidebarMetrics, SizeModePreferenceDefaultsToMediumAndSurvivesOtherKinds)
{
    Preferences& prefs = Preferences::shared();
    EXPECT_EQ(Metrics::sizeMode(prefs), 2);
    prefs.set(std::int64_t{3}, Preferences::sidebarSizeMode());
    EXPECT_EQ(Metrics::sizeMode(prefs), 3);
    // A value of another kind under the name reads as the default.
    const Preferences::Key<std::optional<std::string>> asText(Preferences::sidebarSizeMode().name, std::nullopt);
    prefs.set(std::optional<std::string>("large"), asText);
    EXPECT_EQ(Metrics::sizeMode(prefs), 2);
}

TEST(SidebarMetrics, CellsAndTrianglesIndentFromTheSecondLevel)
{
    const Rect row{{0, 60}, {200, 30}};
    struct Case {
        int level;
        bool rightToLeft;
        Rect cell;
        Rect triangle;
    };
    const Case cases[] = {
        {0, false, {{15, 60}, {170, 30}}, {{8, 61}, {12, 30}}},
        {1, false, {{15, 60}, {170, 30}}, {{8, 61}, {12, 30}}},
        {2, false, {{25, 60}, {160, 30}}, {{18, 61}, {12, 30}}},
        {3, false, {{35, 60}, {150, 30}}, {{28, 61}, {12, 30}}},
        {2, true, {{15, 60}, {160, 30}}, {{170, 61}, {12, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << (c.rightToLeft ? " rtl" : ""));
        EXPECT_EQ(Metrics::cellFrame(row, c.level, c.rightToLeft), c.cell);
        EXPECT_EQ(Metrics::disclosureFrame(row, c.level, 12, c.rightToLeft), c.triangle);
    }
}

TEST(SidebarMetrics, TriangleThatDoesNotFitIsNotShown)
{
    // 30 wide: 15 - 7 = 8, and 30 - 15 - 12 = 3 < 8.
    EXPECT_EQ(Metrics::disclosureFrame({{0, 0}, {30, 30}}, 1, 12, false), Rect{});
    // Deep levels run out of room in a normal width too.
    EXPECT_EQ(Metrics::disclosureFrame({{0, 0}, {120, 30}}, 12, 12, false), Rect{});
    EXPECT_NE(Metrics::disclosureFrame({{0, 0}, {120, 30}}, 9, 12, false), Rect{});
}

TEST(SidebarMetrics, SelectionSitsInsideTheRow)
{
    EXPECT_EQ(Metrics::selectionFrame({{0, 30}, {200, 30}}), (Rect{{6, 31}, {188, 28}}));
    EXPECT_EQ(Metrics::rowCornerRadius, 7);
}
