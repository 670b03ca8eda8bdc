#include "ui/SidebarSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace glyphora;

namespace {

TEST(SidebarSplitSettings, MainWindowFromThePreferences)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        bool collapsed;
        float stored;
        double initialWidth;
        double userSize;
    } cases[] = {
        {"first launch", false, 160, 160, 160},
        {"wide: the first layout keeps it", false, 900, 900, 600},
        {"narrow", false, 90, 90, 140},
        {"collapsed", true, 300, 0, 300},
        {"zero", false, 0, 0, 140},
        {"negative counts as 160", false, -20, 160, 160},
        {"not a number counts as 160", false, std::nanf(""), 160, 160},
        {"endless counts as 160", false, infinity, 160, 160},
        {"minus endless counts as 160", false, -infinity, 160, 160},
        {"collapsed and damaged", true, std::nanf(""), 0, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SidebarSplitSettings settings = SidebarSplitSettings::mainWindow(c.collapsed, c.stored);
        EXPECT_EQ(settings.initialWidth, c.initialWidth);
        EXPECT_EQ(settings.userSize(), c.userSize);
        EXPECT_EQ(settings.sidebarMin, 140);
        EXPECT_EQ(settings.sidebarMax, 600);
        EXPECT_EQ(settings.collapseThreshold, 35);
    }
}

} // namespace
