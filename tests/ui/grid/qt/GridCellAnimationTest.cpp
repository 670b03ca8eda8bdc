// The grid's cell animations over cells that record what they are asked:
// reveals of the displayed cells from an index, removals that hold the
// automatic preparation until they end, stops; and the reveal effect of one
// real widget.

#include "ui/grid/qt/CellRevealEffect.h"
#include "ui/grid/qt/GridView.h"

#include "qt/EventWaits.h"
#include "qt/SaveShot.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace glyphora;

namespace {

struct GcaReveal {
    std::int64_t index;
    double duration, delay, dx, dy;
};

// Even indices are animatable cells, odd ones plain cells.
class GcaCell : public QWidget, public GridCell {
public:
    QWidget& view() override { return *this; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(190, 200, 230));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(index));
    }
};

class GcaAnimatableCell final : public GcaCell, public AnimatableCell {
public:
    explicit GcaAnimatableCell(std::vector<GcaReveal>* log, int* stops) : log_(log), stops_(stops) {}
    void reveal(double duration, double delay, double dx, double dy) override
    {
        log_->push_back({index, duration, delay, dx, dy});
        revealWidget(this, duration, delay, dx, dy);
    }
    void stopAnimations() override
    {
        ++*stops_;
        stopWidgetReveal(this);
    }

private:
    std::vector<GcaReveal>* log_;
    int* stops_;
};

class GcaSource final : public GridViewDataSource {
public:
    std::int64_t count = 40;
    std::vector<GcaReveal> reveals;
    int stops = 0;
    int configures = 0;
    bool onlyAnimatable = false;
    int made = 0;

    std::int64_t numberOfCells(GridView&) override { return count; }
    QSize cellSize(std::int64_t, GridView&) override { return {100, 60}; }
    GridCell* newCell(GridView&) override
    {
        // Cells are pooled and reused: whether a cell animates follows the
        // order in which they were made, which the first layout makes in
        // index order.
        ++made;
        if (onlyAnimatable || made % 2 == 1)
            return new GcaAnimatableCell(&reveals, &stops);
        return new GcaCell;
    }
    GridCell* configure(GridCell& cell, GridView&) override
    {
        ++configures;
        return &cell;
    }
};

// A grid of 4 columns of 100 x 60 cells, 3 rows in view, no overscan.
struct GcaGrid {
    GcaSource source;
    std::unique_ptr<GridView> grid;
    bool reduced = false;

    explicit GcaGrid(bool onlyAnimatable = true)
    {
        source.onlyAnimatable = onlyAnimatable;
        grid = std::make_unique<GridView>(&source);
        grid->setReducedMotionReader([this] { return reduced; });
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setGridSize(0);
        grid->setPadding(0);
        grid->setOverscan(0);
        grid->resize(400, 180);
        grid->show();
        grid->relayout();
    }
    std::vector<std::int64_t> revealedIndices() const
    {
        std::vector<std::int64_t> indices;
        for (const auto& r : source.reveals)
            indices.push_back(r.index);
        return indices;
    }
};

} // namespace

TEST(GridCellAnimation, RevealStaggersTheDisplayedCellsFromTheFirstIndex)
{
    struct Case {
        const char* name;
        bool reduced;
        bool reverse;
        double delayStep;
        double dy;
    };
    const Case cases[] = {
        {"from below", false, false, 0.4 / 8, 15},
        {"from above", false, true, 0.4 / 8, -15},
        {"reduced motion: no fade, no slide", true, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GcaGrid world;
        world.reduced = c.reduced;
        ASSERT_EQ(world.grid->visibleCells().size(), 12u);
        world.grid->revealCells(4, c.reverse);
        ASSERT_EQ(world.revealedIndices(), (std::vector<std::int64_t>{4, 5, 6, 7, 8, 9, 10, 11}));
        for (std::size_t i = 0; i < world.source.reveals.size(); ++i) {
            const auto& r = world.source.reveals[i];
            EXPECT_DOUBLE_EQ(r.delay, c.delayStep * static_cast<double>(i));
            EXPECT_EQ(r.duration, c.reduced ? 0.0 : 2.0);
            EXPECT_EQ(r.dx, 0);
            EXPECT_EQ(r.dy, c.dy);
        }
        EXPECT_EQ(isRevealing(world.grid->cellAt(4) ? &world.grid->cellAt(4)->view() : nullptr), !c.reduced);
        glyphora::testing::saveShot(*world.grid, QStringLiteral("grid-cell-reveal"));
        world.grid->stopCellAnimations();
        EXPECT_EQ(world.source.stops, 12);
        EXPECT_FALSE(isRevealing(&world.grid->cellAt(4)->view()));
        EXPECT_EQ(world.grid->cellAt(4)->view().graphicsEffect(), nullptr);
    }
}

TEST(GridCellAnimation, CellsThatCannotAnimateAreLeftAlone)
{
    GcaGrid world(false);
    world.grid->revealCells(0, false);
    EXPECT_EQ(world.source.reveals.size(), 6u); // half of the 12 displayed cells
    world.grid->stopCellAnimations();
    EXPECT_EQ(world.source.stops, 6);

    std::vector<AnimatableCell*> none;
    world.source.reveals.clear();
    world.grid->reveal(none, 0, 15);
    EXPECT_TRUE(world.source.reveals.empty());
}

TEST(GridCellAnimation, RemovalHoldsPreparationAndRevealsFromTheSmallestIndex)
{
    struct Case {
        const char* name;
        std::vector<std::int64_t> indices;
        std::vector<std::int64_t> revealed;
    };
    const Case cases[] = {
        {"displayed cells", {9, 6}, {6, 7, 8, 9, 10, 11}},
        {"none displayed", {30, 35}, {}},
        {"some displayed", {38, 10}, {10, 11}},
        {"empty list", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const bool reduced : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reduced ? " (reduced motion)" : ""));
            GcaGrid world;
            world.reduced = reduced;
            const int configuresBefore = world.source.configures;
            world.grid->animateRemoval(c.indices);
            EXPECT_TRUE(world.grid->isAutoPrepareHeld());
            for (std::int64_t index : c.indices) {
                if (GridCell* cell = world.grid->cellAt(index)) {
                    EXPECT_FALSE(cell->isValid) << index;
                }
            }

            ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !world.grid->isAutoPrepareHeld(); }));
            EXPECT_GT(world.source.configures, configuresBefore); // laid out again
            EXPECT_EQ(world.revealedIndices(), c.revealed);
            for (GridCell* cell : world.grid->visibleCells()) {
                EXPECT_TRUE(cell->isValid);
                if (!isRevealing(&cell->view())) {
                    EXPECT_EQ(cell->view().graphicsEffect(), nullptr);
                }
            }
        }
    }
}

TEST(GridCellAnimation, OverlappingRemovalsEachGiveBackTheirHold)
{
    GcaGrid world;
    world.grid->holdAutoPrepare(); // an owner's own hold stays
    world.grid->animateRemoval({2});
    world.grid->animateRemoval({5});
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return world.source.reveals.size() >= 10 + 7; }));
    EXPECT_TRUE(world.grid->isAutoPrepareHeld());
    world.grid->releaseAutoPrepare();
    EXPECT_FALSE(world.grid->isAutoPrepareHeld());
}

TEST(GridCellAnimation, RevealForTheDataSourceWaitsForTheMainQueue)
{
    GcaGrid world;
    std::vector<AnimatableCell*> cells;
    for (std::int64_t index : {1, 2})
        cells.push_back(dynamic_cast<AnimatableCell*>(world.grid->cellAt(index)));
    world.grid->revealOnMainQueue(cells);
    EXPECT_TRUE(world.source.reveals.empty());
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return world.source.reveals.size() == 2; }));
    EXPECT_EQ(world.revealedIndices(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(world.source.reveals[0].dy, -15);
    EXPECT_DOUBLE_EQ(world.source.reveals[1].delay, 0.2);

    // A grid gone before the queue runs reveals nothing.
    world.source.reveals.clear();
    world.grid->revealOnMainQueue(cells);
    world.grid.reset();
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(world.source.reveals.empty());
}

TEST(GridCellAnimation, ARevealIsPaintedByTheCellWithoutAGraphicsEffect)
{
    GcaCell widget;
    widget.resize(50, 50);
    revealWidget(&widget, 0.05, 0.0, 0, 15);
    const CellRevealAnimation* reveal = runningReveal(&widget);
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->opacity(), 0);
    EXPECT_EQ(reveal->offset(), QPointF(0, 15));
    EXPECT_TRUE(isRevealing(&widget));
    // Nothing offscreen per frame: the cell paints through its own painter.
    EXPECT_EQ(widget.graphicsEffect(), nullptr);
    {
        QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        EXPECT_FALSE(applyReveal(&widget, painter)); // wholly transparent at the start
    }
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !isRevealing(&widget); }));
    {
        QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        EXPECT_TRUE(applyReveal(&widget, painter));
        EXPECT_EQ(painter.opacity(), 1.0);
        EXPECT_EQ(painter.transform(), QTransform());
    }

    // Half way: the painter takes the reveal's opacity and offset.
    revealWidget(&widget, 2.0, 0.0, 0, 20);
    const_cast<CellRevealAnimation*>(runningReveal(&widget))->setState(0.5, QPointF(0, 10));
    {
        QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        EXPECT_TRUE(applyReveal(&widget, painter));
        EXPECT_DOUBLE_EQ(painter.opacity(), 0.5);
        EXPECT_EQ(painter.transform().map(QPointF(0, 0)), QPointF(0, 10));
    }

    // A second reveal replaces the first; a stop ends it at rest.
    revealWidget(&widget, 2.0, 1.0, 0, 15);
    revealWidget(&widget, 2.0, 0.5, 0, -15);
    EXPECT_EQ(widget.findChildren<QObject*>(QStringLiteral("reveal")).size(), 1);
    stopWidgetReveal(&widget);
    EXPECT_FALSE(isRevealing(&widget));

    // A reveal of no time (reduced motion) is none: the cell shows at rest.
    revealWidget(&widget, 2.0, 0.0, 0, 15);
    revealWidget(&widget, 0.0, 0.0, 0, 0);
    EXPECT_FALSE(isRevealing(&widget));
}
