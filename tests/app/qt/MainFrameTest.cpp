// The main window's frame as the program opens it: the title strip over the
// split view with the sidebar pane and the main content area, whose route
// view shows the root screen; and the same with the sidebar closed.

#include "AppQtTestSupport.h"
#include "app/qt/ShellMainWindow.h"
#include "qt/SaveShot.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "navigation/Routable.h"
#include "window/qt/MainViewController.h"
#include "window/qt/MainWindow.h"
#include "navigation/qt/RoutableView.h"
#include "window/qt/RouteView.h"
#include "window/qt/TitleItem.h"
#include "window/qt/TitlebarManager.h"
#include "window/qt/ToolsBar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolBar>

#include <cmath>

namespace glyphora {
namespace {

QRect frameIn(QWidget& widget, QWidget& window)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// An empty root screen titled with the program's name: the frame is shown
// here without the overview.
class FrameTestRoute final : public ContainerView, public Routable, public RoutableView {
public:
    std::string routeName() const override { return {}; }
    std::string title() const override { return "Glyphora"; }
    void routeDidChange(const RouteEvent&) override {}
    QWidget* view() override { return this; }
};

double titleCentre(ShellMainWindow& shell)
{
    QLabel& label = shell.titlebar().titleLabel();
    return label.mapTo(shell.widget(), QPointF(label.width() / 2.0, 0)).x();
}

TEST(MainFrame, TheWindowShowsTheSidebarPaneTheTitleStripAndTheRouteViewWithItsRoot)
{
    auto router = std::make_shared<Router>();
    ShellMainWindow shell(router);
    auto root = std::make_shared<FrameTestRoute>();
    router->push(root);
    shell.setContentSize(880, 750);
    shell.showWindow();
    MainWindow& window = *shell.widget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(testing::processEventsUntil([&] { return shell.sidebarPane().width() > 0; }));

    // The title strip runs along the top with the program's name.
    const QRect strip = frameIn(shell.titlebar().toolbar(), window);
    EXPECT_EQ(strip.width(), window.width());
    EXPECT_EQ(shell.titlebar().titleLabel().text(), "Glyphora");

    // Below it the sidebar pane on the leading side, the content beside it.
    const QRect sidebar = frameIn(shell.sidebarPane(), window);
    const QRect content = frameIn(shell.mainView(), window);
    EXPECT_GE(sidebar.top(), strip.bottom());
    EXPECT_EQ(sidebar.left(), 8); // the sidebar's content sits inset in its panel
    EXPECT_GT(content.left(), sidebar.right());
    EXPECT_EQ(content.right(), window.width() - 1);
    // Right under the title strip the toolbar, with no blank band between
    // them, then the route view filling the rest; the root screen fills the
    // route view.
    const QRect tools = frameIn(shell.tools(), window);
    EXPECT_EQ(tools.top(), content.top());
    EXPECT_LE(content.top(), strip.bottom() + 2);
    EXPECT_GT(tools.height(), 0);
    const QRect routes = frameIn(shell.mainView().routeView(), window);
    EXPECT_EQ(routes.top(), tools.bottom() + 1);
    EXPECT_EQ(routes.bottom(), window.height() - 1);
    EXPECT_EQ(frameIn(*root, window), routes);
    EXPECT_TRUE(root->isVisible());
    // The title is centred over the content.
    EXPECT_NEAR(titleCentre(shell), content.center().x(), 1.5);
    glyphora::testing::saveShot(window, QStringLiteral("mainWindowFrame"));

    // Closed, the sidebar leaves the whole width to the content, and the
    // title follows to the window's middle.
    SplitView& split = shell.splitViewController().view();
    const int windowWidth = window.width();
    split.expandSidebar(0);
    // (At most the divider's pixel remains.)
    // The title moves when the close has ended.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return frameIn(shell.mainView(), window).left() <= 1 && std::abs(titleCentre(shell) - window.width() / 2.0) <= 1.5;
    }));
    EXPECT_GE(frameIn(shell.mainView().routeView(), window).width(), window.width() - 1);
    // The window keeps its width: the content took the sidebar's room.
    EXPECT_EQ(window.width(), windowWidth);
    EXPECT_EQ(frameIn(*root, window).right(), window.width() - 1);
    glyphora::testing::saveShot(window, QStringLiteral("mainWindowSidebarCollapsed"));

    // Open again, as the preferences of the next test expect: the sidebar
    // takes its room back from the content, not from a wider window.
    split.expandSidebar();
    ASSERT_TRUE(testing::processEventsUntil([&] { return frameIn(shell.mainView(), window).left() > sidebar.right(); }));
    EXPECT_EQ(window.width(), windowWidth);
    EXPECT_EQ(frameIn(shell.mainView(), window), content);
    window.close();
}

} // namespace
} // namespace glyphora
