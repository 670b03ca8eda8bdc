// A scroll area read by a screen reader while its scroll bar comes and goes
// (a window growing as it is read): its children are the viewport and the
// scroll bar's container while the bar shows, and a child asked for by an
// index counted before the bar hid is none, where Qt's own interface read
// past the end of its list and crashed the program.

#include "ui/base/qt/AccessibleNames.h"

#include "qt/EventWaits.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace glyphora;

TEST(ScrollAreaAccessible, AChildCountedBeforeTheScrollBarHidIsNone)
{
    accessiblenames::install();
    QScrollArea area;
    auto* content = new QLabel(QStringLiteral("tall"));
    content->setMinimumHeight(2000);
    area.setWidget(content);
    area.resize(200, 100);
    area.show();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return area.verticalScrollBar()->isVisible(); }));

    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&area);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->childCount(), 2) << "the viewport and the scroll bar's container";
    EXPECT_EQ(reader->child(0)->object(), area.viewport());
    QAccessibleInterface* bar = reader->child(1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->object(), area.verticalScrollBar()->parentWidget());
    EXPECT_EQ(reader->indexOfChild(bar), 1);

    // The content shrinks: the bar hides between the count and the ask.
    content->setMinimumHeight(0);
    content->resize(10, 10);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !area.verticalScrollBar()->isVisible(); }));
    EXPECT_EQ(reader->child(1), nullptr);
    EXPECT_EQ(reader->child(-1), nullptr);
    EXPECT_EQ(reader->childCount(), 1);
    EXPECT_EQ(reader->child(0)->object(), area.viewport());
}
