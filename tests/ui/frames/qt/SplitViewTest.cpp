#include "ControlTestSupport.h"
#include "SplitViewTestSupport.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/frames/qt/SplitView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <memory>

using namespace glyphora;
using namespace glyphora::splittest;
using glyphora::controltest::ReducedMotionInForce;
using glyphora::testing::waitUntil;

namespace {

// A main-window split view, 160 wide by default, filling a window of
// 1000 × 500 at (100, 100), with its notifications recorded.
class SplitViewTest : public ::testing::Test {
protected:
    NotificationCenter center;
    SplitViewLog log{center};
    QWidget window;
    SplitView* view = nullptr;

    SplitView& make(const SidebarSplitSettings& settings = SidebarSplitSettings::mainWindow(false, 160),
                    Qt::LayoutDirection direction = Qt::LeftToRight, QWidget* content = nullptr)
    {
        auto* sidebar = new QLabel(QStringLiteral("Sidebar"));
        sidebar->setAutoFillBackground(true);
        if (!content) {
            auto* label = new QLabel(QStringLiteral("Fonts"));
            label->setAlignment(Qt::AlignCenter);
            content = label;
        }
        view = new SplitView(sidebar, content, settings, center);
        view->setLayoutDirection(direction);
        showFilling(window, *view, QRect(100, 100, 1000, 500));
        return *view;
    }

    int windowWidth() const { return window.geometry().width(); }
    int contentWidth() const { return view->width() - view->sidebarPane()->width(); }
};

class ReducedSplitViewTest : public SplitViewTest {
protected:
    ReducedMotionInForce reduced;
};

TEST_F(ReducedSplitViewTest, OpensAndClosesWithTheNotificationsOfEachChange)
{
    SplitView& split = make();
    EXPECT_EQ(log.take(), opened);
    EXPECT_EQ(split.paneWidth(), 160);
    glyphora::testing::saveShot(window, QStringLiteral("split-view-open"));

    int completions = 0;
    split.expandSidebar(0.0, [&] { ++completions; });
    EXPECT_EQ(log.take(), closed);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(split.isCollapsed());
    EXPECT_EQ(split.sidebarPane()->width(), 0);
    EXPECT_EQ(log.takeFrameWidths().back(), 0);
    // The closed sidebar leaves the grabber 4 from the edge.
    EXPECT_EQ(split.grabber()->geometry(), QRect(4, 40, 8, 460));
    EXPECT_EQ(split.grabber()->cursor().shape(), Qt::SplitHCursor);
    glyphora::testing::saveShot(window, QStringLiteral("split-view-collapsed"));

    split.expandSidebar(std::nullopt, [&] { ++completions; });
    EXPECT_EQ(log.take(), opened);
    EXPECT_EQ(split.paneWidth(), 160);

    // Already at the user's width: announced and completed at once.
    split.expandSidebar(std::nullopt, [&] { ++completions; });
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::sidebarWillExpand, N::sidebarDidExpand}));
    EXPECT_EQ(completions, 3);
}

TEST_F(ReducedSplitViewTest, TheWindowGrowsByTheSidebarSoTheContentKeepsItsWidth)
{
    SplitView& split = make();
    split.expandSidebar(0.0);
    EXPECT_EQ(windowWidth(), 840);
    EXPECT_EQ(contentWidth(), 840);
    split.expandSidebar(300.0);
    EXPECT_EQ(windowWidth(), 1140);
    EXPECT_EQ(contentWidth(), 840);
    EXPECT_EQ(window.geometry().x(), 100);
    EXPECT_EQ(split.sidebarPane()->width(), 300);
}

TEST_F(ReducedSplitViewTest, InFullScreenTheWindowKeepsItsFrame)
{
    SplitView& split = make();
    window.setWindowState(Qt::WindowFullScreen);
    ASSERT_TRUE(split.isFullScreenFixed());
    ASSERT_TRUE(waitUntil([&] { return windowWidth() == 1920; }));
    const QRect frame = window.geometry();
    split.expandSidebar(0.0);
    EXPECT_EQ(window.geometry(), frame);
    EXPECT_EQ(contentWidth(), 1920);
    split.expandSidebar(400.0);
    EXPECT_EQ(window.geometry(), frame);
    EXPECT_EQ(split.sidebarPane()->width(), 400);
    EXPECT_EQ(contentWidth(), 1520);
    // A drag changes the sidebar only.
    GrabberDrag drag(split);
    drag.moveBy(-100);
    drag.release();
    EXPECT_EQ(window.geometry(), frame);
    EXPECT_EQ(split.sidebarPane()->width(), 300);

    window.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(split.isFullScreenFixed());
}

TEST_F(ReducedSplitViewTest, RightToLeftTheSidebarIsOnTheRightAndTheWindowGrowsToTheLeft)
{
    SplitView& split = make(SidebarSplitSettings::mainWindow(true, 160), Qt::RightToLeft);
    split.expandSidebar();
    EXPECT_EQ(window.geometry(), QRect(-60, 100, 1160, 500));
    EXPECT_EQ(split.sidebarPane()->geometry(), QRect(1000, 0, 160, 500));
    EXPECT_EQ(split.grabber()->geometry().right(), 999);
    // Dragging the grabber to the left widens the sidebar.
    GrabberDrag drag(split);
    drag.moveBy(-40);
    EXPECT_EQ(split.sidebarPane()->width(), 200);
    drag.release();
    EXPECT_EQ(split.sidebarUserSize(), 200);
}

TEST_F(ReducedSplitViewTest, DraggingAnOpenSidebarResistsBelowTheMinimumAndClosesAtTheThreshold)
{
    SplitView& split = make();
    log.take();
    GrabberDrag drag(split);
    drag.moveBy(100 - 160);
    EXPECT_EQ(split.sidebarPane()->width(), int(std::floor(140 - std::sqrt(40.0))));
    EXPECT_EQ(contentWidth(), 840);
    EXPECT_EQ(windowWidth(), 840 + 133);
    drag.moveBy(35 - 160);
    EXPECT_EQ(split.sidebarPane()->width(), 0);
    EXPECT_EQ(windowWidth(), 840);
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::setUserSidebarSize, N::setUserSidebarSize}));
    // Released while closed: it stays closed and the user width is the minimum.
    drag.release();
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::sidebarWillCollapse, N::setUserSidebarSize,
                                                    N::sidebarDidCollapse}));
    EXPECT_EQ(log.takeUserSizes(), (std::vector<double>{140, 140, 140}));
    EXPECT_TRUE(split.isCollapsed());
    EXPECT_EQ(split.sidebarUserSize(), 140);
    EXPECT_EQ(contentWidth(), 840);
}

TEST_F(ReducedSplitViewTest, DraggingPastTheMaximumSpringsBackOnRelease)
{
    SplitView& split = make();
    log.take();
    GrabberDrag drag(split);
    drag.moveBy(700 - 160);
    EXPECT_EQ(split.sidebarPane()->width(), 610);
    EXPECT_EQ(windowWidth(), 1450);
    drag.release();
    EXPECT_EQ(split.sidebarPane()->width(), 600);
    EXPECT_EQ(windowWidth(), 1440);
    EXPECT_EQ(contentWidth(), 840);
    EXPECT_EQ(split.sidebarUserSize(), 600);
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::setUserSidebarSize, N::sidebarWillExpand,
                                                    N::setUserSidebarSize, N::sidebarDidExpand}));
    EXPECT_EQ(log.takeUserSizes(), (std::vector<double>{600, 600}));
}

TEST_F(ReducedSplitViewTest, ADragFromClosedHasNoCollapseSnappingAndOneDragAtATime)
{
    SplitView& split = make(SidebarSplitSettings::mainWindow(true, 250));
    log.take();
    GrabberDrag drag(split);
    drag.moveBy(20);
    EXPECT_EQ(split.sidebarPane()->width(), 20);
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::sidebarWillReveal, N::setUserSidebarSize}));
    // A second press while the drag runs is refused: the drag goes on from
    // where it started.
    GrabberDrag second(split);
    drag.moveBy(30);
    EXPECT_EQ(split.sidebarPane()->width(), 30);
    drag.release();
    EXPECT_EQ(split.sidebarPane()->width(), 140);
    EXPECT_EQ(split.sidebarUserSize(), 140);
    EXPECT_EQ(contentWidth(), 1000);
}

TEST_F(ReducedSplitViewTest, AStoredNarrowWidthOpensAsStoredButLaterExpansionsUseTheMinimum)
{
    SplitView& split = make(SidebarSplitSettings::mainWindow(false, 100));
    EXPECT_EQ(split.sidebarPane()->width(), 100);
    EXPECT_EQ(split.sidebarUserSize(), 140);
    split.expandSidebar(0.0);
    split.expandSidebar();
    EXPECT_EQ(split.sidebarPane()->width(), 140);
}

TEST_F(ReducedSplitViewTest, TheRestoreClosureReturnsToThePreviousWidth)
{
    SplitView& split = make();
    SplitView::Restore restore = split.expandSidebar(0.0);
    EXPECT_TRUE(split.isCollapsed());
    bool restored = false;
    restore([&] { restored = true; });
    EXPECT_TRUE(restored);
    EXPECT_EQ(split.paneWidth(), 160);
}

TEST_F(ReducedSplitViewTest, ASwipeOpensAClosedSidebarAndClosesAnOpenOne)
{
    SplitView& split = make(SidebarSplitSettings::mainWindow(true, 160));
    log.take();
    // The begin has no travel yet; the first horizontal travel starts the swipe.
    EXPECT_TRUE(scroll(split, Qt::ScrollBegin, {}));
    EXPECT_TRUE(split.isCollapsed());
    scroll(split, Qt::ScrollUpdate, {40, 2});
    EXPECT_EQ(split.paneWidth(), std::floor(160 * 1.95 * 0.25));
    EXPECT_EQ(contentWidth(), 1000);
    scroll(split, Qt::ScrollUpdate, {40, 0});
    EXPECT_EQ(split.paneWidth(), 136);
    scroll(split, Qt::ScrollEnd, {});
    // Momentum after the lift changes nothing.
    scroll(split, Qt::ScrollMomentum, {30, 0});
    EXPECT_EQ(split.paneWidth(), 160);
    EXPECT_EQ(windowWidth(), 1160);
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::sidebarWillReveal, N::sidebarWillExpand,
                                                    N::sidebarWillExpand, N::sidebarDidExpand}));

    // Swiping further open does nothing; swiping back closes it.
    scroll(split, Qt::ScrollUpdate, {80, 0});
    EXPECT_EQ(split.paneWidth(), 160);
    scroll(split, Qt::ScrollEnd, {});
    log.take();
    scroll(split, Qt::ScrollBegin, {});
    scroll(split, Qt::ScrollUpdate, {-40, 0});
    EXPECT_EQ(split.paneWidth(), std::floor(160 - 160 * 1.95 * 0.25));
    scroll(split, Qt::ScrollEnd, {});
    EXPECT_TRUE(split.isCollapsed());
    EXPECT_EQ(windowWidth(), 1000);
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::sidebarWillCollapse, N::sidebarWillCollapse,
                                                    N::sidebarDidCollapse}));
}

TEST_F(ReducedSplitViewTest, ASwipePulledBackReturnsAndVerticalScrollingIsNoSwipe)
{
    SplitView& split = make(SidebarSplitSettings::mainWindow(true, 160));
    log.take();
    scroll(split, Qt::ScrollUpdate, {0, 40});
    scroll(split, Qt::ScrollUpdate, {10, 40});
    EXPECT_TRUE(split.isCollapsed());
    scroll(split, Qt::ScrollUpdate, {40, 0});
    scroll(split, Qt::ScrollUpdate, {-20, 0});
    EXPECT_EQ(split.paneWidth(), std::floor(160 * 2.075 * 0.125));
    scroll(split, Qt::ScrollEnd, {});
    EXPECT_TRUE(split.isCollapsed());
    EXPECT_EQ(windowWidth(), 1000);
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::sidebarWillReveal, N::sidebarWillCollapse,
                                                    N::sidebarWillCollapse, N::sidebarDidCollapse}));
}

TEST_F(ReducedSplitViewTest, WithoutTheGestureScrollEventsPassOn)
{
    SplitView& split = make(SidebarSplitSettings::mainWindow(true, 160));
    split.setGestureEnabled(false);
    EXPECT_FALSE(scroll(split, Qt::ScrollUpdate, {40, 0}));
    EXPECT_TRUE(split.isCollapsed());

    // Turning it off mid-swipe stops the swipe where it is.
    split.setGestureEnabled(true);
    scroll(split, Qt::ScrollUpdate, {40, 0});
    const double width = split.paneWidth();
    split.setGestureEnabled(false);
    split.setGestureEnabled(true);
    scroll(split, Qt::ScrollEnd, {});
    EXPECT_EQ(split.paneWidth(), width);
}

// X11 gives a touchpad's two-finger scroll as wheel events without phases:
// a run of horizontal ones is a swipe that ends when they pause.
TEST_F(ReducedSplitViewTest, PlainHorizontalWheelEventsSwipeUntilTheyPause)
{
    SplitView& split = make(SidebarSplitSettings::mainWindow(true, 160));
    log.take();
    EXPECT_TRUE(scroll(split, Qt::NoScrollPhase, {40, 2}));
    EXPECT_EQ(split.paneWidth(), std::floor(160 * 1.95 * 0.25));
    scroll(split, Qt::NoScrollPhase, {40, 0});
    // The fingers are still down: nothing settles yet.
    EXPECT_EQ(split.paneWidth(), 136);
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::sidebarWillReveal}));
    ASSERT_TRUE(waitUntil([&] { return split.paneWidth() == 160; }));
    EXPECT_EQ(windowWidth(), 1160);
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::sidebarWillExpand, N::sidebarWillExpand,
                                                    N::sidebarDidExpand}));

    // A swipe back closes it.
    scroll(split, Qt::NoScrollPhase, {-40, 0});
    scroll(split, Qt::NoScrollPhase, {-40, 0});
    ASSERT_TRUE(waitUntil([&] { return split.isCollapsed(); }));
    EXPECT_EQ(windowWidth(), 1000);
}

TEST_F(ReducedSplitViewTest, PlainVerticalWheelEventsAndTheGestureOffPassOn)
{
    SplitView& split = make(SidebarSplitSettings::mainWindow(true, 160));
    EXPECT_FALSE(scroll(split, Qt::NoScrollPhase, {0, 40}));
    EXPECT_FALSE(scroll(split, Qt::NoScrollPhase, {10, 40}));
    split.setGestureEnabled(false);
    EXPECT_FALSE(scroll(split, Qt::NoScrollPhase, {40, 0}));
    QTest::qWait(250);
    EXPECT_TRUE(split.isCollapsed());

    // Turned off mid-swipe, the swipe stays where it is when the events pause.
    split.setGestureEnabled(true);
    scroll(split, Qt::NoScrollPhase, {40, 0});
    const double width = split.paneWidth();
    EXPECT_GT(width, 0);
    split.setGestureEnabled(false);
    QTest::qWait(250);
    EXPECT_EQ(split.paneWidth(), width);
}

TEST_F(ReducedSplitViewTest, AViewThatScrollsSidewaysKeepsItsHorizontalScrolling)
{
    auto* area = new QScrollArea;
    auto* wide = new QWidget;
    wide->setMinimumSize(3000, 100);
    area->setWidget(wide);
    SplitView& split = make(SidebarSplitSettings::mainWindow(true, 160), Qt::LeftToRight, area);
    EXPECT_FALSE(scroll(split, Qt::ScrollUpdate, {40, 0}));
    EXPECT_TRUE(split.isCollapsed());
    // Once everything fits, nothing scrolls sideways there: the swipe works.
    wide->setMinimumSize(100, 100);
    wide->resize(100, 100);
    QApplication::processEvents();
    ASSERT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(scroll(split, Qt::ScrollUpdate, {40, 0}));
    EXPECT_FALSE(split.isCollapsed());
}

// With motion: a change superseded by another posts its did notification at
// once, before the next change's will notifications, and only the last
// expansion completes.
TEST_F(SplitViewTest, ASupersededChangeIsAnnouncedAsDoneBeforeTheNextStarts)
{
    SplitView& split = make();
    log.take();
    int firstCompletions = 0;
    int secondCompletions = 0;
    split.expandSidebar(0.0, [&] { ++firstCompletions; });
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::sidebarWillCollapse}));
    // Superseded while the collapse runs: at its first frame, since on a
    // loaded machine a wait for more frames may see the whole collapse end.
    ASSERT_TRUE(waitUntil([&] { return split.paneWidth() < 160; }));
    ASSERT_GT(split.paneWidth(), 0);
    split.expandSidebar(std::nullopt, [&] { ++secondCompletions; });
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::sidebarDidCollapse, N::sidebarWillReveal,
                                                    N::sidebarWillExpand}));
    ASSERT_TRUE(waitUntil([&] { return secondCompletions == 1; }));
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::sidebarDidExpand}));
    EXPECT_EQ(firstCompletions, 0);
    EXPECT_EQ(split.paneWidth(), 160);
    EXPECT_EQ(windowWidth(), 1000);
    EXPECT_EQ(contentWidth(), 840);
}

// A toggle while a released drag springs back ends the drag there: the
// user's width is kept, the next drag is accepted, and the content keeps its
// width to the end.
TEST_F(SplitViewTest, AToggleDuringTheSpringBackEndsTheDrag)
{
    SplitView& split = make();
    GrabberDrag drag(split);
    drag.moveBy(700 - 160);
    drag.release();
    log.take();
    log.takeUserSizes();
    split.expandSidebar(0.0);
    EXPECT_EQ(log.take(), (std::vector<std::string>{N::setUserSidebarSize, N::sidebarDidExpand,
                                                    N::sidebarWillCollapse}));
    EXPECT_EQ(log.takeUserSizes(), (std::vector<double>{600}));
    ASSERT_TRUE(waitUntil([&] { return log.take() == std::vector<std::string>{N::sidebarDidCollapse}; }));
    EXPECT_EQ(split.sidebarPane()->width(), 0);
    EXPECT_EQ(windowWidth(), 840);
    EXPECT_EQ(contentWidth(), 840);
    GrabberDrag next(split);
    next.moveBy(200);
    EXPECT_EQ(split.sidebarPane()->width(), 200);
    next.release();
}

TEST_F(SplitViewTest, AnAnimatedSwipeSettlesAndOpens)
{
    SplitView& split = make(SidebarSplitSettings::mainWindow(true, 160));
    log.take();
    scroll(split, Qt::ScrollUpdate, {60, 0});
    scroll(split, Qt::ScrollEnd, {});
    std::vector<std::string> names;
    ASSERT_TRUE(waitUntil([&] {
        for (auto& name : log.take())
            names.push_back(name);
        return !names.empty() && names.back() == N::sidebarDidExpand;
    }));
    EXPECT_EQ(names, (std::vector<std::string>{N::sidebarWillReveal, N::sidebarWillExpand, N::sidebarWillExpand,
                                               N::sidebarDidExpand}));
    EXPECT_EQ(split.paneWidth(), 160);
    EXPECT_EQ(windowWidth(), 1160);
    EXPECT_EQ(contentWidth(), 1000);
}

} // namespace
