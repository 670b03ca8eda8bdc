// The font ids of a drag session, as the main window reads them when the
// drag starts: only while the drag runs, and per session across two sources.

#include "ui/drag/qt/InternalDragSource.h"

#include "ManualTimedQueue.h"
#include "ui/drag/DragNotifications.h"

#include <QDrag>

#include <gtest/gtest.h>

using namespace glyphora;

TEST(DraggedFontIDs, AreReadableWhileTheirSessionRuns)
{
    auto queue = std::make_shared<glyphora::testing::ManualTimedQueue>();
    FontDragSource first(nullptr, queue);
    FontDragSource second(nullptr, queue);
    std::vector<std::int64_t> sessions;
    std::vector<std::vector<std::string>> atStart;
    auto started = NotificationCenter::defaultCenter().addObserver(
        DragNotifications::dragStarted, nullptr, [&](const Notification& n) {
            const auto session = DragNotifications::session(n);
            ASSERT_TRUE(session);
            sessions.push_back(*session);
            atStart.push_back(FontDragSource::draggedFontIDs(*session));
        });

    // The second source starts its drag while the first one's runs.
    std::vector<std::string> firstDuringSecond;
    second.setExecutor([&](QDrag&, Qt::DropActions) {
        firstDuringSecond = FontDragSource::draggedFontIDs(sessions.front());
        return Qt::IgnoreAction;
    });
    first.setExecutor([&](QDrag&, Qt::DropActions) {
        second.drag({{{"c"}, "c", "", "", ""}}, QPixmap(), Qt::CopyAction);
        return Qt::CopyAction;
    });
    first.drag({{{"a", "b"}, "a", "", "", ""}}, QPixmap(), Qt::CopyAction);

    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_NE(sessions[0], sessions[1]);
    EXPECT_EQ(atStart[0], (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(atStart[1], (std::vector<std::string>{"c"}));
    EXPECT_EQ(firstDuringSecond, (std::vector<std::string>{"a", "b"}));
    // Ended drags and unknown sessions carry nothing.
    EXPECT_TRUE(FontDragSource::draggedFontIDs(sessions[0]).empty());
    EXPECT_TRUE(FontDragSource::draggedFontIDs(sessions[1]).empty());
    EXPECT_TRUE(FontDragSource::draggedFontIDs(-1).empty());
}
