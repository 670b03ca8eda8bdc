// Font drags in the program's main window: the collapsed sidebar opens when
// the pointer nears the window's left edge and closes when the drag ends,
// and the content area's drop sink state follows the drag.

#include "AppLibraryWorld.h"
#include "app/qt/ShellMainWindow.h"
#include "sidebar/qt/TagDragSinkView.h"
#include "qt/SaveShot.h"
#include "ui/drag/DragNotifications.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "window/qt/MainViewController.h"

#include <gtest/gtest.h>

namespace glyphora {

TEST(AppDragTracking, SidebarOpensNearTheLeftEdgeForTheDragOnly)
{
    AppLibraryWorld w({}, nullptr, [] { Preferences::shared().set(true, Preferences::sidebarCollapsed()); });
    ShellMainWindow& shell = *w.factory->mainWindow();
    SplitView& split = shell.splitViewController().view();
    ASSERT_TRUE(split.isCollapsed());
    ASSERT_NE(w.coordinator->dragTracker(), nullptr);

    const void* source = &w;
    DragNotifications::postStarted(source, 1);
    EXPECT_EQ(shell.mainView().sinkDragging, TagDraggingAction::regular);

    // Far from the edge nothing opens; 59 points from it the sidebar does.
    const QPoint farAway = w.window().mapToGlobal(QPoint(400, 200));
    DragNotifications::postMoved(source, Point{double(farAway.x()), double(farAway.y())});
    EXPECT_TRUE(split.isCollapsed());
    const QPoint nearEdge = w.window().mapToGlobal(QPoint(59, 200));
    DragNotifications::postMoved(source, Point{double(nearEdge.x()), double(nearEdge.y())});
    ASSERT_TRUE(testing::processEventsUntil([&] { return !split.isCollapsed(); }));
    EXPECT_FALSE(split.isGestureEnabled());
    EXPECT_TRUE(testing::processEventsUntil([&] { return split.paneWidth() >= split.sidebarUserSize(); }));
    glyphora::testing::saveShot(w.window(), QStringLiteral("drag-opens-sidebar"));

    DragNotifications::postStopped(source, 1);
    // The sidebar slides shut again (the window keeps its frame); the gesture
    // comes back when that has ended.
    EXPECT_TRUE(testing::processEventsUntil([&] { return split.isCollapsed(); }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return split.isGestureEnabled(); }));
    EXPECT_TRUE(split.isCollapsed());
    EXPECT_EQ(shell.mainView().sinkDragging, TagDraggingAction::none);
    Preferences::shared().storage()->remove(Preferences::sidebarCollapsed().name);
}

TEST(AppDragTracking, TheToolbarDropTargetFollowsTheDrag)
{
    AppLibraryWorld w;
    ASSERT_NE(w.factory->toolbarDrop(), nullptr);
    ASSERT_NE(w.factory->toolbarDrop()->view(), nullptr);
    const TagDropSink& sink = w.factory->toolbarDrop()->view()->sink();
    ASSERT_EQ(sink.isDragging, TagDropSink::DraggingAction::none);

    const void* source = &w;
    DragNotifications::postStarted(source, 7);
    EXPECT_EQ(sink.isDragging, TagDropSink::DraggingAction::regular);
    DragNotifications::postStopped(source, 7);
    EXPECT_EQ(sink.isDragging, TagDropSink::DraggingAction::none);
}

} // namespace glyphora
