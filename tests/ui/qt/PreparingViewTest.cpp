#include "ui/qt/PreparingView.h"

#include "LogFileCapture.h"
#include "qt/EventWaits.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <vector>

using namespace glyphora;
using glyphora::testing::waitUntil;

namespace {

// A block of a pane that records the rectangles it is asked to prepare.
class RecordingBlock final : public PreparingView {
public:
    explicit RecordingBlock(int height) { setFixedHeight(height); }
    std::vector<QRect> asked;

    Rect prepare(const Rect& rect) override
    {
        asked.push_back(preparing::toQRect(rect));
        return rect;
    }
};

struct Pane {
    QScrollArea area;
    PreparingStackView* stack = new PreparingStackView;
    std::vector<RecordingBlock*> blocks;
    Pane()
    {
        for (int index = 0; index < 4; ++index) {
            blocks.push_back(new RecordingBlock(500));
            stack->addView(blocks.back());
        }
        area.setWidget(stack);
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(300, 400);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    void clear()
    {
        for (auto* block : blocks)
            block->asked.clear();
    }
};

TEST(PreparingView, TheScrollAreaAsksForTheVisiblePartAndAMargin)
{
    Pane pane;
    prepareOnScroll(pane.area, 100);
    const int width = pane.area.viewport()->width();
    const int height = pane.area.viewport()->height(); // 400 less the frame
    // Visible 0–h, grown to -100–(h + 100): the first block only, inside itself.
    ASSERT_FALSE(pane.blocks[0]->asked.empty());
    EXPECT_EQ(pane.blocks[0]->asked.back(), QRect(0, 0, width, height + 100));
    EXPECT_TRUE(pane.blocks[1]->asked.empty() || pane.blocks[1]->asked.back().isEmpty());
    EXPECT_EQ(pane.stack->preparedContentRect(), QRect(-100, -100, width + 200, height + 200));

    pane.clear();
    pane.area.verticalScrollBar()->setValue(700);
    // Visible 700–(700 + h), grown to 600–(800 + h): the second block from
    // 100 on, the third up to h - 200.
    EXPECT_EQ(pane.blocks[1]->asked.back(), QRect(0, 100, width, 400));
    EXPECT_EQ(pane.blocks[2]->asked.back(), QRect(0, 0, width, height - 200));
    EXPECT_TRUE(pane.blocks[0]->asked.back().isEmpty());
}

TEST(PreparingView, AStackThatDoesNotAutoPrepareAsksNobody)
{
    Pane pane;
    pane.stack->shouldAutoPrepare = false;
    pane.clear();
    pane.stack->prepareContent(QRect(0, 0, 300, 2000));
    for (auto* block : pane.blocks)
        EXPECT_TRUE(block->asked.empty());
    EXPECT_EQ(pane.stack->preparedContentRect(), pane.stack->visibleRegion().boundingRect());
}

TEST(PreparingView, AViewOutOfAWindowPreparesNothingAndLogsWhy)
{
    glyphora::testing::LogCapture log;
    PreparingView loose;
    auto* child = new RecordingBlock(100);
    child->setParent(&loose);
    const QRect asked(0, 0, 50, 50);
    loose.prepareContent(asked);
    EXPECT_EQ(loose.preparedContentRect(), asked);
    EXPECT_TRUE(child->asked.empty());
    EXPECT_EQ(preparing::toQRect(loose.prepare(preparing::toRect(asked))), asked);
    EXPECT_EQ(log.linesStartingWith("content not in hierarchy").size(), 1u);
    EXPECT_EQ(log.linesStartingWith("view not in hierarchy").size(), 1u);
}

} // namespace
