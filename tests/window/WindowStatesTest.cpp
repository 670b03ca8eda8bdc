#include "window/WindowStates.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

WindowState normalWindow(bool visible, bool minimized)
{
    return WindowState{"Duplicates", visible, minimized, false, false, "HDMI-1"};
}

TEST(WindowStates, TheLastWindowClosingIsUnexpectedWhileANormalWindowRemainsOrTheApplicationIsHidden)
{
    WindowState panel{"ColourPanel", true, false, true, false, "HDMI-1"};
    WindowState statusLevel{"Overlay", true, false, false, true, "HDMI-1"};
    struct Case {
        const char* name;
        bool hidden;
        std::vector<WindowState> windows;
        bool unexpected;
    };
    const Case cases[] = {
        {"no window left", false, {}, false},
        {"a visible panel is not a window the user works in", false, {panel}, false},
        {"a status-level window neither", false, {statusLevel}, false},
        {"a hidden normal window neither", false, {normalWindow(false, false)}, false},
        {"a visible normal window is", false, {panel, normalWindow(true, false)}, true},
        {"a minimised one too", false, {normalWindow(false, true)}, true},
        {"a hidden application always, even without windows", true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isLastWindowCloseUnexpected(c.hidden, c.windows), c.unexpected);
    }
}

TEST(WindowStates, TheApplicationIsHiddenWhenNoWindowIsOnScreen)
{
    EXPECT_TRUE(isApplicationHidden({}));
    EXPECT_TRUE(isApplicationHidden({normalWindow(false, false), normalWindow(false, true)}));
    EXPECT_FALSE(isApplicationHidden({normalWindow(false, true), normalWindow(true, false)}));
}

TEST(WindowStates, TheDiagnosticDescribesTheStateAndLeavesPanelsOut)
{
    const std::vector<WindowState> windows{
        {"MainWindow", true, false, false, false, "HDMI-1"},
        {"ColourPanel", true, false, true, false, "HDMI-1"},
        {"QWidget", false, true, false, false, std::nullopt},
    };
    const LogItems items = describeApplicationState(false, {"HDMI-1", "eDP-1"}, windows);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].description(), "hid:false");
    EXPECT_EQ(items[1].description(), "screens: [HDMI-1, eDP-1]");
    EXPECT_EQ(items[2].description(),
              "[MainWindow vis:true min:false screen:HDMI-1, QWidget vis:false min:true screen:-]");
}

} // namespace
