#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/SidebarSplit.h"
#include "ui/qt/SplitView.h"
#include "ui/qt/SplitViewController.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSplitterHandle>
#include <QTest>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using glyphora::testing::waitUntil;

namespace {

namespace N = SplitViewNotifications;

// A private store and notification centre, a record of the split view's
// notifications, and a window to show the split view in.
class SplitViewControllerTest : public ::testing::Test {
protected:
    std::shared_ptr<UserDefaults> defaults =
        std::make_shared<UserDefaults>(glyphora::testing::makeTempDir("split") / "prefs.json");
    Preferences prefs{defaults};
    NotificationCenter center;
    std::vector<std::string> posted;
    std::vector<NotificationCenter::Token> recorders;
    QWidget window;

    SplitViewControllerTest()
    {
        for (const char* name : {N::sidebarWillReveal, N::sidebarWillExpand, N::sidebarDidExpand,
                                 N::sidebarWillCollapse, N::sidebarDidCollapse, N::setUserSidebarSize})
            recorders.push_back(center.addObserver(name, nullptr, [this](const Notification& n) {
                posted.push_back(n.name);
            }));
    }

    std::unique_ptr<SplitViewController> makeController()
    {
        auto* sidebar = new QLabel(QStringLiteral("Sidebar"));
        sidebar->setObjectName(QStringLiteral("sidebarContent"));
        auto* content = new QLabel(QStringLiteral("Fonts"));
        content->setAlignment(Qt::AlignCenter);
        return std::make_unique<SplitViewController>(sidebar, content, prefs, center);
    }

    // Puts the split view into the window, `width` wide, and shows it.
    SplitView& show(SplitViewController& controller, int width)
    {
        SplitView& view = controller.view();
        view.setParent(&window);
        window.resize(width, 400);
        view.setGeometry(0, 0, width, 400);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return view;
    }

    std::vector<std::string> takePosted() { return std::exchange(posted, {}); }

    // Drags the handle between the panes to x in the split view.
    static void dragHandle(SplitView& view, int x)
    {
        QSplitterHandle* handle = view.handle(1);
        const QPoint start(0, handle->height() / 2);
        const QPoint end = handle->mapFrom(&view, QPoint(x, handle->height() / 2));
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        QTest::mouseMove(handle, end);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
    }
};

const std::vector<std::string> expandAtCreation{N::sidebarWillReveal, N::sidebarWillExpand, N::sidebarDidExpand};
const std::vector<std::string> collapseAtCreation{N::sidebarWillCollapse, N::sidebarDidCollapse};

TEST_F(SplitViewControllerTest, FirstLaunchOpensTheSidebar160Wide)
{
    auto controller = makeController();
    EXPECT_EQ(takePosted(), expandAtCreation);
    SplitView& view = show(*controller, 900);
    EXPECT_EQ(view.sidebarUserSize(), 160);
    EXPECT_EQ(view.sizes().value(0), 160);
    EXPECT_FALSE(view.isCollapsed());
    glyphora::testing::saveShot(window, QStringLiteral("split-view"));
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
        {"wide: laid out as stored, preferred within the limit", false, 900, 900, 600, expandAtCreation},
        {"negative: the default", false, -40, 160, 160, expandAtCreation},
        {"collapsed", true, 250, 0, 250, collapseAtCreation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.set(c.collapsed, Preferences::sidebarCollapsed());
        prefs.set(c.stored, Preferences::sidebarSize());
        takePosted();
        auto controller = makeController();
        EXPECT_EQ(takePosted(), c.notifications);
        SplitView& view = show(*controller, 1400);
        EXPECT_EQ(view.sizes().value(0), c.firstWidth);
        EXPECT_EQ(view.sidebarUserSize(), c.userSize);
        view.setParent(nullptr);
    }
}

TEST_F(SplitViewControllerTest, TogglingOpensACollapsedSidebarAndRemembersIt)
{
    prefs.set(true, Preferences::sidebarCollapsed());
    prefs.set(float(250), Preferences::sidebarSize());
    auto controller = makeController();
    SplitView& view = show(*controller, 1000);
    takePosted();

    controller->toggleSidebar();
    EXPECT_EQ(takePosted(), expandAtCreation);
    EXPECT_EQ(view.sidebarWidth(), 250);
    EXPECT_EQ(view.sizes().value(0), 250);
    EXPECT_FALSE(prefs.boolValue(Preferences::sidebarCollapsed()));

    controller->toggleSidebar();
    EXPECT_EQ(takePosted(), collapseAtCreation);
    EXPECT_EQ(view.sizes().value(0), 0);
    EXPECT_TRUE(prefs.boolValue(Preferences::sidebarCollapsed()));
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
    EXPECT_EQ(show(*controller, 800).sizes().value(0), 0);
    controller->toggleSidebar();
    EXPECT_EQ(controller->view().sizes().value(0), 160);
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
        glyphora::testing::LogCapture log;
        center.post(N::setUserSidebarSize, &view, c.userInfo);
        EXPECT_EQ(prefs.floatValue(Preferences::sidebarSize()), c.stored);
        EXPECT_EQ(log.linesStartingWith("Could not extract size from sidebar change").size(), c.logged ? 1u : 0u);
    }
    // Another split view's reports are not this controller's.
    int other = 0;
    center.post(N::setUserSidebarSize, &other, {{N::sizeKey, 400.0}});
    EXPECT_EQ(prefs.floatValue(Preferences::sidebarSize()), 250);
}

TEST_F(SplitViewControllerTest, DraggingTheHandleSetsTheUserWidthWithinTheLimits)
{
    auto controller = makeController();
    SplitView& view = show(*controller, 1000);
    takePosted();
    const struct {
        const char* name;
        int x;
        int width;
        float stored;
        bool collapsed;
        std::vector<std::string> notifications;
    } cases[] = {
        {"wider", 300, 300, 300, false, {N::setUserSidebarSize}},
        {"past the maximum", 800, 600, 600, false, {N::setUserSidebarSize}},
        {"below the minimum", 100, 140, 140, false, {N::setUserSidebarSize}},
        {"within the collapse threshold", 20, 0, 140, true, collapseAtCreation},
        {"open again", 250, 250, 250, false,
         {N::sidebarWillReveal, N::sidebarWillExpand, N::sidebarDidExpand, N::setUserSidebarSize}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dragHandle(view, c.x);
        EXPECT_EQ(view.sizes().value(0), c.width);
        EXPECT_EQ(prefs.floatValue(Preferences::sidebarSize()), c.stored);
        EXPECT_EQ(prefs.boolValue(Preferences::sidebarCollapsed()), c.collapsed);
        EXPECT_EQ(takePosted(), c.notifications);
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
