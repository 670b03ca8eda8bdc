#include "qt/EventWaits.h"
#include "ui/gestures/qt/KeyScroller.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include <algorithm>

using namespace glyphora;

namespace {

// A grid that scrolls by whole cells, as the font grid adopts the vertical
// moves: the index it asks for is clamped to its scrollable range, so the
// last row shows at the end.
class ScrollingGrid : public QWidget, public KeyScrollable {
public:
    GridScrollMetrics metrics{0, 4, 100, 240, 60};
    int requests = 0;
    QString typed;
    KeyScroller scroller;

    std::int64_t lastTopIndex() const
    {
        const std::int64_t rows = (metrics.cellCount + metrics.cols - 1) / metrics.cols;
        const auto visibleRows = static_cast<std::int64_t>(metrics.visibleHeight / metrics.cellHeight);
        return std::max<std::int64_t>(0, rows - visibleRows) * metrics.cols;
    }
    void scrollTo(std::int64_t index)
    {
        ++requests;
        if (index == metrics.scrollPos)
            return;  // already shown
        metrics.scrollPos = std::clamp<std::int64_t>(index / metrics.cols * metrics.cols, 0, lastTopIndex());
    }
    void moveDown(KeyScrollStep step) override { scrollTo(gridScrollIndex(metrics, true, step)); }
    void moveUp(KeyScrollStep step) override { scrollTo(gridScrollIndex(metrics, false, step)); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!scroller.handle(*event, *this))
            typed += event->text();  // type-to-select gets what scrolling leaves
    }
};

class KeyScrollerTest : public ::testing::Test {
protected:
    ScrollingGrid grid;
    KeyScrollerTest()
    {
        grid.resize(300, 240);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
    }
};

TEST_F(KeyScrollerTest, KeysScrollTheGridOrPassOn)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::int64_t from;
        double cellHeight;
        std::int64_t to;
        int requests;
        QString typed;
    } cases[] = {
        {"letters pass on", Qt::Key_A, Qt::NoModifier, 40, 60, 40, 0, QStringLiteral("a")},
        {"Return passes on", Qt::Key_Return, Qt::NoModifier, 40, 60, 40, 0, QStringLiteral("\r")},
        {"down a row", Qt::Key_Down, Qt::NoModifier, 40, 60, 44, 1, {}},
        {"shift down a row as well", Qt::Key_Down, Qt::ShiftModifier, 40, 60, 44, 1, {}},
        {"keypad down", Qt::Key_Down, Qt::KeypadModifier, 40, 60, 44, 1, {}},
        {"up at the top stays at the top", Qt::Key_Up, Qt::NoModifier, 0, 60, 0, 1, {}},
        {"page down: four rows", Qt::Key_PageDown, Qt::NoModifier, 40, 60, 56, 1, {}},
        {"page down over cells under a point: handled, no move", Qt::Key_PageDown, Qt::NoModifier, 40, 0.5, 40, 1,
         {}},
        {"end shows the last row", Qt::Key_End, Qt::NoModifier, 0, 60, 84, 1, {}},
        {"control home", Qt::Key_Home, Qt::ControlModifier, 60, 60, 0, 1, {}},
        {"right is not a vertical move: handled, nothing moves", Qt::Key_Right, Qt::NoModifier, 40, 60, 40, 0, {}},
        {"meta down passes on", Qt::Key_Down, Qt::MetaModifier, 40, 60, 40, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid.metrics.scrollPos = c.from;
        grid.metrics.cellHeight = c.cellHeight;
        grid.requests = 0;
        grid.typed.clear();
        QTest::keyClick(&grid, c.key, c.modifiers);
        EXPECT_EQ(grid.metrics.scrollPos, c.to);
        EXPECT_EQ(grid.requests, c.requests);
        EXPECT_EQ(grid.typed, c.typed);
    }
}

TEST_F(KeyScrollerTest, AnswersWhetherTheKeyWasConsumed)
{
    KeyScroller scroller;
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    KeyScrollable defaults;  // does nothing with a move
    EXPECT_TRUE(scroller.handle(down, defaults));
    EXPECT_TRUE(scroller.hasHandledKeyEvent());
    EXPECT_FALSE(scroller.handle(letter, defaults));
    EXPECT_FALSE(scroller.hasHandledKeyEvent());
}

TEST_F(KeyScrollerTest, ACommandOutsideAKeyPressDoesNothing)
{
    grid.metrics.scrollPos = 40;
    grid.scroller.doCommand(KeyScrollCommand::moveDown);
    EXPECT_EQ(grid.requests, 0);
    EXPECT_EQ(grid.metrics.scrollPos, 40);
}

} // namespace
