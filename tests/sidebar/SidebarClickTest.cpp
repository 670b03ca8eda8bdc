// What one click did to the sidebar's selection.

#include "sidebar/SidebarClick.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(SidebarClick, ReportsRowsAddedRemovedAndPassedOver)
{
    struct Case {
        const char* name;
        std::set<int> before;
        std::set<int> after;
        int press;
        int release;
        SidebarClick expected;
    };
    const Case cases[] = {
        {"plain click replaces", {1}, {4}, 4, 4, {{4}, {1}}},
        {"click on the selected row counts it both ways", {4}, {4}, 4, 4, {{4}, {4}}},
        {"Ctrl-click adds a row", {1}, {1, 4}, 4, 4, {{4}, {}}},
        {"Ctrl-click removes a row", {1, 4}, {1}, 4, 4, {{}, {4}}},
        {"press on 2, release on 5 over selected 3 and 4", {3, 4}, {2, 3, 4, 5}, 2, 5, {{2, 3, 4, 5}, {3, 4}}},
        {"release above the press counts the same range", {3, 4}, {2, 3, 4, 5}, 5, 2, {{2, 3, 4, 5}, {3, 4}}},
        {"removed rows stay removed only", {3, 4}, {2}, 2, 5, {{2}, {3, 4}}},
        {"release outside the rows takes the pressed row", {2, 6}, {2, 6}, 2, -1, {{2}, {2}}},
        {"nothing before, nothing after", {}, {}, 0, 0, {{}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SidebarClick::between(c.before, c.after, c.press, c.release), c.expected);
    }
}
