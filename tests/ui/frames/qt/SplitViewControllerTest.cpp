#include "ControlTestSupport.h"
#include "LogFileCapture.h"
#include "ScratchPreferences.h"
#include "SplitViewTestSupport.h"
#include "TestEnvironment.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/frames/SidebarSplit.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace glyphora::splittest;
using glyphora::controltest::ReducedMotionInForce;
using glyphora::testing::waitUntil;

namespace {

// A private store and notification centre, a record of the split view's
// notifications, and a window for the split view to fill.
class SplitViewControllerTest : public ::testing::Test {
protected:
    ReducedMotionInForce reduced;
    std::shared_ptr<UserDefaults> defaults =
        glyphora::testing::scratchDefaults("split");
    Preferences prefs{defaults};
    NotificationCenter center;
    SplitViewLog log{center};
    std::unique_ptr<QWidget> window;

    std::unique_ptr<SplitViewController> makeController()
    {
        auto* sidebar = new QLabel(QStringLiteral("Sidebar"));
        sidebar->setObjectName(QStringLiteral("sidebarContent"));
        auto* content = new QLabel(QStringLiteral("Fonts"));
        content->setObjectName(QStringLiteral("content"));
        content->setAlignment(Qt::AlignCenter);
        return std::make_unique<SplitViewController>(sidebar, content, prefs, center);
    }

    // Shows the split view filling a new window `width` wide.
    SplitView& show(SplitViewController& controller, int width)
    {
        SplitView& view = controller.view();
        window = std::make_unique<QWidget>();
        showFilling(*window, view, QRect(50, 50, width, 400));
        return view;
    }
};

TEST_F(SplitViewControllerTest, FirstLaunchOpensTheSidebar160Wide)
{
    auto controller = makeController();
    EXPECT_EQ(log.take(), opened);
    SplitView& view = show(*controller, 900);
    EXPECT_EQ(view.sidebarUserSize(), 160);
    EXPECT_EQ(view.sidebarPane()->width(), 160);
    EXPECT_FALSE(view.isCollapsed());
    glyphora::testing::saveShot(*window, QStringLiteral("split-view"));
}

TEST_F(SplitViewControllerTest, StoredSizesOpenAsTheyWereLeft)
{
    const struct {
        const char* name;
        bool collapsed;
        float stored;
        int firstWidth;
        double userSize;
        std::vector<std::string> notifications;
    } cases[] = {
        {"wide: laid out as stored, preferred within the limit", false, 900, 900, 600, opened},
        {"negative: the default", false, -40, 160, 160, opened},
        {"collapsed", true, 250, 0, 250, closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.set(c.collapsed, Preferences::sidebarCollapsed());
        prefs.set(c.stored, Preferences::sidebarSize());
        log.take();
        auto controller = makeController();
        EXPECT_EQ(log.take(), c.notifications);
        SplitView& view = show(*controller, 1400);
        EXPECT_EQ(view.sidebarPane()->width(), c.firstWidth);
        EXPECT_EQ(view.sidebarUserSize(), c.userSize);
        window.reset();
    }
}

TEST_F(SplitViewControllerTest, TogglingOpensACollapsedSidebarAndRemembersIt)
{
    prefs.set(true, Preferences::sidebarCollapsed());
    prefs.set(float(250), Preferences::sidebarSize());
    auto controller = makeController();
    SplitView& view = show(*controller, 1000);
    log.take();

    auto* content = window->findChild<QLabel*>(QStringLiteral("content"));
    ASSERT_TRUE(content);
    const int closedContentWidth = content->width();
    EXPECT_GE(closedContentWidth, 1000 - 12);

    // The window keeps its frame: the sidebar takes its room from the content
    // and gives it back.
    controller->toggleSidebar();
    EXPECT_EQ(log.take(), opened);
    EXPECT_EQ(view.sidebarWidth(), 250);
    EXPECT_EQ(view.sidebarPane()->width(), 250);
    EXPECT_EQ(window->width(), 1000);
    EXPECT_EQ(content->width(), 1000 - 250);
    EXPECT_EQ(content->geometry().right(), 999);
    EXPECT_FALSE(prefs.boolValue(Preferences::sidebarCollapsed()));
    glyphora::testing::saveShot(*window, QStringLiteral("split-view-controller-open"));

    controller->toggleSidebar();
    EXPECT_EQ(log.take(), closed);
    EXPECT_EQ(view.sidebarPane()->width(), 0);
    EXPECT_EQ(window->width(), 1000);
    EXPECT_EQ(content->width(), closedContentWidth);
    EXPECT_TRUE(prefs.boolValue(Preferences::sidebarCollapsed()));
    glyphora::testing::saveShot(*window, QStringLiteral("split-view-controller-closed"));
}

// Without reduced motion the sidebar animates: a close superseded by an open
// leaves the open state stored, as the last did notification tells.
TEST_F(SplitViewControllerTest, TheStoredStateFollowsTheLastOfTwoQuickToggles)
{
    ReducedMotion::installDesktopSetting(nullptr);
    auto controller = makeController();
    SplitView& view = show(*controller, 1000);
    controller->toggleSidebar();
    ASSERT_TRUE(waitUntil([&] { return view.paneWidth() < 150; }));
    controller->toggleSidebar();
    EXPECT_TRUE(prefs.boolValue(Preferences::sidebarCollapsed()));
    ASSERT_TRUE(waitUntil([&] { return !prefs.boolValue(Preferences::sidebarCollapsed()); }));
    EXPECT_EQ(view.paneWidth(), 160);
}

// Until its view is asked for, the controller neither stores reports nor
// follows the gesture preference.
TEST_F(SplitViewControllerTest, FollowsNothingBeforeItsViewIsAskedFor)
{
    auto controller = makeController();
    controller->toggleSidebar();
    EXPECT_FALSE(prefs.boolValue(Preferences::sidebarCollapsed()));
    prefs.set(false, Preferences::gestureExpandSidebar());
    // Whatever the main queue holds has run.
    waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(controller->view().isGestureEnabled());
    // The toggle before the first layout holds once the view is shown.
    EXPECT_EQ(show(*controller, 800).sidebarPane()->width(), 0);
    controller->toggleSidebar();
    EXPECT_EQ(controller->view().sidebarPane()->width(), 160);
}

TEST_F(SplitViewControllerTest, TheGestureFollowsItsPreferenceFromAnyThread)
{
    prefs.set(false, Preferences::gestureExpandSidebar());
    auto controller = makeController();
    SplitView& view = controller->view();
    EXPECT_FALSE(view.isGestureEnabled());
    std::thread writer([this] { prefs.set(true, Preferences::gestureExpandSidebar()); });
    writer.join();
    EXPECT_TRUE(waitUntil([&] { return view.isGestureEnabled(); }));
    prefs.set(false, Preferences::gestureExpandSidebar());
    EXPECT_TRUE(waitUntil([&] { return !view.isGestureEnabled(); }));
}

TEST_F(SplitViewControllerTest, StoresTheUserWidthOnlyFromAUsableSize)
{
    auto controller = makeController();
    SplitView& view = controller->view();
    const struct {
        const char* name;
        UserInfo userInfo;
        float stored;
        bool logged;
    } cases[] = {
        {"a width", {{N::sizeKey, 250.0}}, 250, false},
        {"a whole number is not a width", {{N::sizeKey, std::int64_t{300}}}, 250, true},
        {"no size at all", {}, 250, true},
        {"a text", {{N::sizeKey, std::string("320")}}, 250, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glyphora::testing::LogCapture capture;
        center.post(N::setUserSidebarSize, &view, c.userInfo);
        EXPECT_EQ(prefs.floatValue(Preferences::sidebarSize()), c.stored);
        EXPECT_EQ(capture.linesStartingWith("Could not extract size from sidebar change").size(), c.logged ? 1u : 0u);
    }
    // Another split view's reports are not this controller's.
    int other = 0;
    center.post(N::setUserSidebarSize, &other, {{N::sizeKey, 400.0}});
    EXPECT_EQ(prefs.floatValue(Preferences::sidebarSize()), 250);
}

TEST_F(SplitViewControllerTest, DraggingTheGrabberStoresTheUserWidthAndTheState)
{
    auto controller = makeController();
    SplitView& view = show(*controller, 1000);
    const struct {
        const char* name;
        int travel;
        int width;
        float stored;
        bool collapsed;
    } cases[] = {
        {"wider", 140, 300, 300, false},
        {"past the maximum", 500, 600, 600, false},
        {"below the minimum", -500, 140, 140, false},
        {"within the collapse threshold", -120, 0, 140, true},
        {"open again from closed", 250, 250, 250, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GrabberDrag drag(view);
        drag.moveBy(c.travel);
        drag.release();
        EXPECT_EQ(view.sidebarPane()->width(), c.width);
        EXPECT_EQ(prefs.floatValue(Preferences::sidebarSize()), c.stored);
        EXPECT_EQ(prefs.boolValue(Preferences::sidebarCollapsed()), c.collapsed);
    }
}

TEST_F(SplitViewControllerTest, TheSplitViewIsTheControllersUntilAWindowTakesIt)
{
    QPointer<SplitView> kept;
    QPointer<SplitView> dropped;
    {
        auto controller = makeController();
        kept = &show(*controller, 600);
        auto other = makeController();
        dropped = &other->view();
    }
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
}

} // namespace
