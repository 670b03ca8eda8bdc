// Scroll requests: adjusted by the widgets on the way up, scrolled by the
// scroll area around the asking widget, at once or over an animation.

#include "qt/EventWaits.h"
#include "ui/frames/qt/ScrollRequests.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

// A body under a fixed header: targets move down by the header's height.
class HeaderedBody final : public QWidget, public ScrollTargetAdjusting {
public:
    using QWidget::QWidget;
    int header = 40;
    QPoint adjustScrollTarget(QPoint target, QWidget&) override { return target - QPoint(0, header); }
    QRect adjustScrollRect(QRect rect, QWidget&) override { return rect.adjusted(0, -header, 0, 0); }
};

struct ScrollWorld {
    QScrollArea area;
    HeaderedBody* body = new HeaderedBody;
    QWidget* cell = new QWidget(body);

    ScrollWorld()
    {
        area.resize(200, 200);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        body->resize(200, 2000);
        cell->setGeometry(0, 600, 200, 30);
        area.setWidget(body);
        area.show();
    }
};

TEST(ScrollRequests, EnclosingWidgetsAdjustAndTheAskerScrolls)
{
    ScrollWorld w;
    // The cell's top comes under the header: 600 - 40.
    EXPECT_EQ(offsetScrollTo(*w.cell, QPoint(0, 0), false), QPoint(0, -40));
    EXPECT_EQ(w.area.verticalScrollBar()->value(), 560);
    EXPECT_EQ(adjustRectToScrollTo(*w.cell, QRect(0, 0, 10, 10)), QRect(0, -40, 10, 50));

    // Past the end: the bar stops at its last position, animated or not.
    offsetScrollTo(*w.cell, QPoint(0, 5000), true);
    const int last = w.area.verticalScrollBar()->maximum();
    ASSERT_TRUE(testing::waitUntil([&] { return w.area.verticalScrollBar()->value() == last; }));
    offsetScrollTo(*w.body, QPoint(0, 0), true);
    ASSERT_TRUE(testing::waitUntil([&] { return w.area.verticalScrollBar()->value() == 0; }));
}

TEST(ScrollRequests, OutsideAScrollAreaNothingScrolls)
{
    QWidget top;
    QWidget* child = new QWidget(&top);
    // No adjusting widget above: the point comes back as it was.
    EXPECT_EQ(offsetScrollTo(*child, QPoint(3, 7), true), QPoint(3, 7));
    EXPECT_EQ(enclosingScrollArea(*child), nullptr);
}

} // namespace
} // namespace glyphora
