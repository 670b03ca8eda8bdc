#include "ui/grid/qt/GridView.h"

#include "qt/SaveShot.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace glyphora;

namespace {

class FakeGridCell final : public QWidget, public GridCell {
public:
    int reuses = 0;
    QWidget& view() override { return *this; }
    void prepareForReuse() override { ++reuses; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(200, 200, 230));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(index));
    }
};

// Counts what the grid asks of it.
class CountingGridSource final : public GridViewDataSource {
public:
    std::int64_t count = 10'000;
    QSize size{100, 60};
    int made = 0;
    std::vector<std::int64_t> configured;
    std::vector<std::vector<std::int64_t>> prepared;
    std::vector<int> preparedSequences;

    std::int64_t numberOfCells(GridView&) override { return count; }
    QSize cellSize(std::int64_t, GridView&) override { return size; }
    GridCell* newCell(GridView&) override
    {
        ++made;
        return new FakeGridCell;
    }
    GridCell* configure(GridCell& cell, GridView&) override
    {
        configured.push_back(cell.index);
        return &cell;
    }
    void prepare(const std::vector<std::int64_t>& indices, int sequenceID, GridView&) override
    {
        prepared.push_back(indices);
        preparedSequences.push_back(sequenceID);
    }
    void forget()
    {
        configured.clear();
        prepared.clear();
        preparedSequences.clear();
    }
};

struct GridBackgroundClicks final : GridCellDelegate {
    int clicks = 0;
    void gridBackgroundClicked() override { ++clicks; }
};

// A grid of 100 x 60 cells with one-point lines and a padding of 10, its
// viewport `width` x `height`, no overscan unless asked, shown and laid out.
struct GridFixture {
    CountingGridSource source;
    std::unique_ptr<GridView> grid;

    GridFixture(int width, int height, std::optional<int> overscan = 0)
    {
        grid = std::make_unique<GridView>(&source);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setGridSize(1);
        grid->setPadding(10);
        grid->setOverscan(overscan);
        grid->resize(width, height);
        grid->show();
        grid->relayout();
    }
    void scrollTo(int y) { grid->verticalScrollBar()->setValue(y); }
    std::map<std::int64_t, GridCell*> cellsByIndex() const
    {
        std::map<std::int64_t, GridCell*> cells;
        for (GridCell* cell : grid->visibleCells())
            cells[cell->index] = cell;
        return cells;
    }
};

std::vector<std::int64_t> gridIndicesFrom(std::int64_t first, std::int64_t last)
{
    std::vector<std::int64_t> indices;
    for (std::int64_t i = first; i <= last; ++i)
        indices.push_back(i);
    return indices;
}

} // namespace

TEST(GridView, MakesCellsOnlyForTheRowsInViewAndTheOverscan)
{
    GridFixture fixture(1000, 600);
    ASSERT_EQ(fixture.grid->cols(), 9);
    ASSERT_EQ(fixture.grid->cellCount(), 10'000);
    // Rows 0...9 meet 0...600.
    EXPECT_EQ(fixture.grid->displayedIndices(), (GridIndexRange{0, 89}));
    EXPECT_EQ(fixture.source.made, 90);
    EXPECT_EQ(fixture.grid->visibleCells().size(), 90u);
    EXPECT_EQ(fixture.grid->visibleCells().front()->view().geometry(), QRect(10, 10, 100, 60));

    // Half a view above and below: rows 0...14 at the top of the grid.
    GridFixture overscanned(1000, 600, std::nullopt);
    EXPECT_EQ(overscanned.grid->displayedIndices(), (GridIndexRange{0, 134}));
    glyphora::testing::saveShot(*fixture.grid, "grid-view-fake-cells");
}

TEST(GridView, AOneRowScrollReconfiguresExactlyOneRowOfTheSameWidgets)
{
    GridFixture fixture(1000, 600);
    fixture.scrollTo(10 + 5 * 61);
    ASSERT_EQ(fixture.grid->displayedIndices(), (GridIndexRange{45, 134}));
    const std::map<std::int64_t, GridCell*> before = fixture.cellsByIndex();
    const int made = fixture.source.made;
    fixture.source.forget();

    fixture.scrollTo(10 + 6 * 61);
    ASSERT_EQ(fixture.grid->displayedIndices(), (GridIndexRange{54, 143}));
    EXPECT_EQ(fixture.source.configured, gridIndicesFrom(135, 143));
    ASSERT_EQ(fixture.source.prepared.size(), 1u);
    EXPECT_EQ(fixture.source.prepared[0], gridIndicesFrom(135, 143));
    EXPECT_EQ(fixture.source.made, made) << "no new widget";

    const std::map<std::int64_t, GridCell*> after = fixture.cellsByIndex();
    // The row that left serves the row that entered, last in first out.
    std::set<GridCell*> left, entered;
    for (std::int64_t i = 45; i <= 53; ++i)
        left.insert(before.at(i));
    for (std::int64_t i = 135; i <= 143; ++i)
        entered.insert(after.at(i));
    EXPECT_EQ(left, entered);
    EXPECT_EQ(after.at(135), before.at(45));
    for (GridCell* cell : entered)
        EXPECT_EQ(static_cast<FakeGridCell&>(cell->view()).reuses, 1);
    // The rows that stayed kept their cells, moved up by a row.
    for (std::int64_t i = 54; i <= 134; ++i)
        ASSERT_EQ(after.at(i), before.at(i)) << i;
    EXPECT_EQ(after.at(54)->view().pos(), QPoint(10, 10 + 6 * 61 - (10 + 6 * 61)));
    EXPECT_EQ(after.at(135)->view().pos(), QPoint(10, 15 * 61 + 10 - (10 + 6 * 61)));
}

TEST(GridView, AScrollWithinTheSameRowsOnlyAdvancesTheSequence)
{
    GridFixture fixture(1000, 600);
    fixture.scrollTo(10 + 5 * 61);
    const int sequence = fixture.grid->sequenceID();
    fixture.source.forget();
    fixture.scrollTo(10 + 5 * 61 + 3);
    EXPECT_EQ(fixture.grid->sequenceID(), sequence + 1);
    EXPECT_TRUE(fixture.source.configured.empty());
    EXPECT_TRUE(fixture.source.prepared.empty());
    EXPECT_EQ(fixture.grid->pooledCellCount(), 0u);
}

TEST(GridView, AJumpReplacesEveryCellAndAReloadReconfiguresThem)
{
    GridFixture fixture(1000, 600);
    const std::map<std::int64_t, GridCell*> before = fixture.cellsByIndex();
    fixture.source.forget();
    fixture.scrollTo(10 + 500 * 61);
    EXPECT_EQ(fixture.grid->displayedIndices(), (GridIndexRange{4500, 4589}));
    EXPECT_EQ(fixture.source.configured, gridIndicesFrom(4500, 4589));
    EXPECT_EQ(fixture.source.made, 90) << "the old cells were reused";

    fixture.source.forget();
    const int sequence = fixture.grid->sequenceID();
    fixture.grid->relayout();
    EXPECT_EQ(fixture.grid->displayedIndices(), (GridIndexRange{4500, 4589}));
    EXPECT_EQ(fixture.source.configured, gridIndicesFrom(4500, 4589));
    ASSERT_EQ(fixture.source.prepared.size(), 1u);
    EXPECT_EQ(fixture.source.prepared[0], gridIndicesFrom(4500, 4589));
    for (GridCell* cell : fixture.grid->visibleCells())
        ASSERT_EQ(cell->sequenceID, sequence + 1);
}

TEST(GridView, NarrowingFromSixToFourColumnsKeepsTheTopCell)
{
    // 6 x 101 - 1 + 20 = 625 points hold six columns.
    GridFixture fixture(625, 400);
    ASSERT_EQ(fixture.grid->cols(), 6);
    // Row 5 (cells 30...35) at the top, a quarter of a row scrolled past.
    const int quarter = 15;
    fixture.scrollTo(10 + 5 * 61 + quarter);
    const GridScrollPos before = fixture.grid->scrollPos();
    ASSERT_EQ(before.cellIndex, 30);

    fixture.grid->resize(423, 400);
    ASSERT_EQ(fixture.grid->cols(), 4);
    // Cell 30 is on row 7 now, and the view shows it as far into the row.
    EXPECT_EQ(fixture.grid->verticalScrollBar()->value(), 10 + 7 * 61 + quarter);
    const GridScrollPos after = fixture.grid->scrollPos();
    EXPECT_EQ(after.cellIndex, 28);
    EXPECT_DOUBLE_EQ(*after.remainder, *before.remainder);
    GridCell* top = fixture.grid->cellAt(30);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->view().geometry(), QRect(10 + 2 * 101, -quarter, 100, 60));
}

TEST(GridView, ARowPitchOfZeroPreparesNoCells)
{
    CountingGridSource source;
    source.size = {100, 0};
    GridView grid(&source);
    grid.resize(600, 400);
    grid.show();
    grid.relayout();
    EXPECT_EQ(grid.displayedIndices(), std::nullopt);
    EXPECT_EQ(source.made, 0);
    EXPECT_TRUE(source.configured.empty());
}

TEST(GridView, EmptyingTheGridDropsEveryCell)
{
    GridFixture fixture(1000, 600);
    fixture.source.count = 0;
    fixture.grid->relayout();
    EXPECT_EQ(fixture.grid->displayedIndices(), std::nullopt);
    EXPECT_TRUE(fixture.grid->visibleCells().empty());
    EXPECT_EQ(fixture.grid->pooledCellCount(), 0u);
}

TEST(GridView, PaintsLinesBetweenCellsAndReportsBackgroundClicks)
{
    GridFixture fixture(1000, 300);
    fixture.grid->setGridColor(QColor(255, 0, 0));
    fixture.grid->setBackgroundColor(QColor(255, 255, 255));
    GridBackgroundClicks clicks;
    fixture.grid->setDelegate(&clicks);

    QImage shot = fixture.grid->grab().toImage();
    // The line below row 0 at y 70, in the padding beside the cells too.
    EXPECT_EQ(shot.pixelColor(5, 70), QColor(255, 0, 0));
    // The padding above the first row has no line.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(255, 255, 255));
    // The vertical line centred in the 10-point gap between columns 0 and 1.
    EXPECT_TRUE(shot.pixelColor(114, 5) == QColor(255, 0, 0) || shot.pixelColor(115, 5) == QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(111, 5), QColor(255, 255, 255));
    glyphora::testing::saveShot(*fixture.grid, "grid-view-lines");

    fixture.grid->setGridColor(QColor(255, 255, 255));
    shot = fixture.grid->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 70), QColor(255, 255, 255));

    QTest::mouseClick(fixture.grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.clicks, 1);
}

TEST(GridView, TellsPaperFromScreen)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter screen(&image);
    EXPECT_FALSE(GridView::isPrinting(screen));

    QTemporaryDir folder;
    QPdfWriter writer(folder.filePath("grid.pdf"));
    QPainter paper(&writer);
    EXPECT_TRUE(GridView::isPrinting(paper));

    // The recording that printing makes before it goes to paper.
    QPicture recording;
    QPainter recorder(&recording);
    EXPECT_TRUE(GridView::isPrinting(recorder));
}

TEST(GridView, KeysScrollByRowsAndPages)
{
    GridFixture fixture(1000, 600);
    fixture.grid->moveDown(KeyScrollStep::line);
    EXPECT_EQ(fixture.grid->scrollPos().cellIndex, 9);
    EXPECT_EQ(fixture.grid->verticalScrollBar()->value(), 10 + 61);
    // 600 / 61 rows make a page: nine rows further.
    fixture.grid->moveDown(KeyScrollStep::page);
    EXPECT_EQ(fixture.grid->scrollPos().cellIndex, 9 + 9 * 9);
    fixture.grid->moveUp(KeyScrollStep::document);
    EXPECT_EQ(fixture.grid->verticalScrollBar()->value(), 0);
    // End: the grid's own end, its last row whole at the bottom, the last
    // cell shown; a second End stays there.
    for (int press = 0; press < 2; ++press) {
        fixture.grid->moveDown(KeyScrollStep::document);
        QScrollBar* bar = fixture.grid->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_TRUE(fixture.cellsByIndex().contains(fixture.source.count - 1));
    }
}

TEST(GridView, ARelayoutRevealsACellBelowWithALineAroundIt)
{
    GridFixture fixture(1000, 600);
    // Cell 200 lies on row 22: 1352...1412, and a line below it.
    fixture.grid->relayout(GridScrollPos::reveal(200));
    EXPECT_EQ(fixture.grid->verticalScrollBar()->value(), 1352 + 60 + 1 - 600);
    ASSERT_NE(fixture.grid->cellAt(200), nullptr);
    // Revealing it again changes nothing.
    fixture.grid->relayout(GridScrollPos::reveal(200));
    EXPECT_EQ(fixture.grid->verticalScrollBar()->value(), 1352 + 60 + 1 - 600);
}

TEST(GridView, PrintsPagesOfWholeRowsAndPreparesOnlyAPagesCells)
{
    GridFixture fixture(1000, 600);
    fixture.source.count = 100; // 12 rows, 10 + 12 × 61 − 1 + 10 = 751 high
    // Three rows end by 193 − 1; a fourth would end 61 later, past 200 + 10.
    const auto pages = fixture.grid->printPageRects(QSizeF(1000, 200));
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0], QRectF(0, 0, 1000, 193));
    EXPECT_EQ(pages[1], QRectF(0, 193, 1000, 183));
    EXPECT_EQ(pages.back().bottom(), 751);
    for (std::size_t i = 1; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].top(), pages[i - 1].bottom()) << "page " << i;

    fixture.grid->relayoutIn(pages[1]);
    EXPECT_EQ(fixture.grid->displayedIndices(), (GridIndexRange{27, 53})) << "rows 3 to 5";
}
