#include "ui/frames/TitlebarLayout.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

TEST(TitlebarLayout, TheBackButtonFollowsTheSidebar)
{
    struct Case {
        const char* name;
        double sidebarWidth;
        bool fullScreen;
        double padding;
    };
    const Case cases[] = {
        {"sidebar 200", 200, false, 123},
        {"sidebar collapsed", 0, false, 0},
        {"a sidebar narrower than the inset never goes below 0", 50, false, 0},
        {"just past the inset", 78, false, 1},
        {"full screen whatever the sidebar", 200, true, 5},
        {"full screen, sidebar collapsed", 0, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(TitlebarLayout::backItemLeadingPadding(c.sidebarWidth, c.fullScreen), c.padding);
    }
}

TEST(TitlebarLayout, TheTitleIsCentredOverTheContent)
{
    struct Case {
        const char* name;
        double windowWidth, sidebarWidth;
        bool rightToLeft;
        double center;
    };
    const Case cases[] = {
        {"left to right", 1200, 200, false, 700},
        {"right to left", 1200, 200, true, 500},
        {"no sidebar", 1200, 0, false, 600},
        {"no sidebar, right to left", 1200, 0, true, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(TitlebarLayout::titleCenterX(c.windowWidth, c.sidebarWidth, c.rightToLeft), c.center);
    }
}

} // namespace
