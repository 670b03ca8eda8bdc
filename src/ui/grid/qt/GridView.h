#pragma once
// The virtualised grid: a scroll area that holds cell widgets only for the
// whole rows that meet its prepared rectangle (the visible part grown by an
// overscan above and below), takes them from its data source, pools the
// cells that leave the range and hands them to the rows that enter it, and
// paints the lines between cells itself. Scrolling moves the drawn pixels and
// the cell widgets together (QWidget::scroll) and configures only the cells
// whose index changed. Relayouts keep the reader's place (a GridScrollPos)
// across changes of the column count. The arithmetic is ui/grid/GridGeometry.
//
// The data source and the cell delegate are not owned; their owner outlives
// the grid's use of them (the grid controller owns all three). The grid owns
// its cells (children of its viewport). Main thread only.

#include "ui/grid/AnimatableCell.h"
#include "ui/grid/GridGeometry.h"
#include "ui/gestures/KeyScrolling.h"
#include "ui/grid/qt/GridCell.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QAccessibleEvent;
class QVariantAnimation;

namespace glyphora {

// Installs the factory of the grids' and cells' accessible interfaces
// (GridViewAccessible.cpp); once per process.
void installGridAccessibility();

class GridView;

// What a grid asks of its content. Every call receives the grid.
class GridViewDataSource {
public:
    virtual ~GridViewDataSource() = default;
    virtual std::int64_t numberOfCells(GridView& grid) = 0;
    // Asked with index 0 only; the answer holds for every cell.
    virtual QSize cellSize(std::int64_t index, GridView& grid) = 0;
    // The cell to show at an index: by default the grid's makeCell().
    virtual GridCell* cellAt(std::int64_t index, GridView& grid);
    // A fresh cell of the source's kind, without a parent.
    virtual GridCell* newCell(GridView& grid) = 0;
    // Fills the cell for its `index`; returns the cell to show (the same).
    virtual GridCell* configure(GridCell& cell, GridView& grid) = 0;
    // The indices about to be shown, with the sequence number their cells
    // will carry, so that slow work for them can start.
    virtual void prepare(const std::vector<std::int64_t>& /*indices*/, int /*sequenceID*/, GridView& /*grid*/) {}
    // A cell was framed and shown; `refresh`: it only moved or was re-framed.
    virtual void didPlace(GridCell& /*cell*/, bool /*refresh*/, GridView& /*grid*/) {}
};

class GridView : public QAbstractScrollArea, public KeyScrollable {
    Q_OBJECT

public:
    using ScrollPos = GridScrollPos;
    using Layout = GridLayoutMode;

    // What a preparation does to the cells that stay in range: nothing
    // (scroll), re-frame them (layout), or re-frame and re-configure them,
    // telling the data source of the whole range (reload).
    enum class PrepareMode { scroll, layout, reload };

    explicit GridView(GridViewDataSource* dataSource, QWidget* parent = nullptr);
    ~GridView() override;

    GridViewDataSource* dataSource() const { return dataSource_; }
    GridCellDelegate* delegate() const { return delegate_; }
    // Handed to every cell made from now on.
    void setDelegate(GridCellDelegate* delegate) { delegate_ = delegate; }

    // Size changes and scrolling re-lay the cells out; off, the owner does.
    bool shouldAutoRelayout = true;
    // Relayouts keep or restore the scroll position.
    bool shouldAutoScroll = true;
    // While held (counted), scrolling prepares no cells.
    void holdAutoPrepare() { ++autoPrepareHolds_; }
    void releaseAutoPrepare() { autoPrepareHolds_ = std::max(0, autoPrepareHolds_ - 1); }
    bool isAutoPrepareHeld() const { return autoPrepareHolds_ > 0; }

    int gridSize() const { return geometry_.gridSize; }
    // Stored only: the next relayout and paint use it.
    void setGridSize(int size) { geometry_.gridSize = size; }
    int padding() const { return geometry_.padding; }
    void setPadding(int padding) { geometry_.padding = padding; }
    Layout gridLayout() const { return geometry_.layout; }
    void setGridLayout(Layout layout) { geometry_.layout = layout; }
    QColor gridColor() const { return gridColor_; }
    void setGridColor(const QColor& color);
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);
    // Points prepared above and below the visible part; none: half the
    // visible height.
    void setOverscan(std::optional<int> points) { overscan_ = points; }

    QSize cellSize() const { return {geometry_.cellWidth, geometry_.cellHeight}; }
    std::int64_t cellCount() const { return geometry_.cellCount; }
    std::int64_t cols() const { return geometry_.cols; }
    std::int64_t rows() const { return geometry_.rows; }
    int sequenceID() const { return sequenceID_; }
    const std::optional<GridIndexRange>& displayedIndices() const { return displayed_; }
    const GridGeometry& geometry() const { return geometry_; }

    // The grid's own size (width of the viewport, height of the content).
    QSizeF contentSize() const;
    // The visible part in grid coordinates.
    QRectF visibleRect() const;
    ScrollPos scrollPos() const;
    double offsetFor(const ScrollPos& pos) const;
    // Scrolls so that the position shows (animated unless motion is reduced).
    void scroll(const ScrollPos& pos, bool animated);
    QRectF rectForCell(std::int64_t index, bool ignoringLayoutDirection = false) const;
    std::optional<GridIndexRange> indexRange(const QRectF& rect) const;

    // Reads the cell size and count from the data source and the counts of
    // rows and columns for the current width; neither resizes nor prepares.
    void reloadData();
    // After a change of the content: reload, keep the reader's place (or go
    // to `pos`; a reveal request first keeps the place, then shows the cell)
    // and reconfigure every cell in range.
    void relayout(std::optional<ScrollPos> pos = std::nullopt);
    // Reload and prepare exactly this rectangle (grid coordinates), without
    // scrolling: for printing a page.
    void relayoutIn(const QRectF& rect);
    // Printing: the part of the grid on each page of that size, in grid
    // coordinates, cut between whole rows (ui/grid/GridPages). The grid prints at
    // its own width: its owner sizes it to the page's width first, then
    // prepares each page with relayoutIn().
    std::vector<QRectF> printPageRects(const QSizeF& pageSize);
    // Prepares the cells of the rows that meet the rectangle (grid
    // coordinates); returns what is prepared now.
    QRectF prepareCells(const QRectF& rect, PrepareMode mode);
    // The rectangle an automatic preparation asks for: the visible part and
    // the overscan.
    QRectF preparationRect() const;
    QRectF preparedContentRect() const { return preparedRect_; }

    // A pooled cell, else a new one from the data source.
    GridCell* makeCell();
    GridCell* dequeueReusableCell();
    // The displayed cell at an index, if any.
    GridCell* cellAt(std::int64_t index) const;
    // The displayed cells in ascending index order.
    std::vector<GridCell*> visibleCells() const;
    // Drops every pooled cell.
    void clearCellPool();
    std::size_t pooledCellCount() const { return pool_.size(); }

    // Paints the lines of the dirty rectangle (grid coordinates) with the
    // painter's origin at the grid's; on paper the lines are half as thick.
    void paintGridLines(QPainter& painter, const QRectF& dirty) const;
    // Whether the painter draws for paper (a printer or a PDF file).
    static bool isPrinting(const QPainter& painter);

    // --- Cell animations (cells that are AnimatableCells; others are left alone)

    // Stops the animations of every displayed cell.
    void stopCellAnimations();
    // Fades the displayed cells of the indices (others are skipped) towards
    // transparency, holding automatic preparation meanwhile, then lays the
    // cells out again, restores them and reveals the displayed cells from the
    // smallest removed index on (from 0 for no indices), sliding up.
    void animateRemoval(const std::vector<std::int64_t>& indices);
    // Reveals the displayed cells from `first` on, sliding in from below, or
    // from above when `reverse`.
    void revealCells(std::int64_t first, bool reverse);
    // Reveals the cells, in list order, staggered (ui/grid/CellReveal.h).
    void reveal(const std::vector<AnimatableCell*>& cells, double dx, double dy);
    // The reveal from below for cells the data source shows while the grid
    // is still updating: it runs on the main queue, for the cells still there.
    void revealOnMainQueue(const std::vector<AnimatableCell*>& cells);
    // Whether motion is reduced now; the shared setting unless a test replaces it.
    void setReducedMotionReader(std::function<bool()> reader) { reducedMotion_ = std::move(reader); }

    // --- Assistive technologies (ui/grid/qt/GridViewAccessible): the grid is a
    // list of the cells on screen.

    // The cell the keys act on (the owner's target); none without a reader.
    void setCurrentIndexReader(std::function<std::optional<std::int64_t>()> reader)
    {
        currentIndex_ = std::move(reader);
    }
    std::optional<std::int64_t> currentIndex() const { return currentIndex_ ? currentIndex_() : std::nullopt; }
    // The displayed cells that meet the visible part, in ascending index order.
    std::vector<GridCell*> cellsOnScreen() const;
    // After a change of the selection or of the current cell: the cells on
    // screen whose selection changed say so, and a new current cell takes the
    // focus (once it is placed, when the grid still scrolls to it). Nothing
    // while no assistive technology listens.
    void announceSelectionChange();
    // Where those events go: to the desktop's assistive technologies while
    // one listens, unless a test takes them.
    void setAccessibilityAnnouncer(std::function<void(QAccessibleEvent&)> announcer)
    {
        announcer_ = std::move(announcer);
    }

    // While the grid has the focus a ring marks the cell the keys act on (the
    // current cell), or the whole grid while there is none or it lies out of
    // view. Owners call this after they change the current cell.
    void updateFocusMark();
    // The ring's place in the viewport; empty while none shows.
    QRect focusMarkRect() const;

    // Key scrolling: a line is a row, a page the rows in view.
    void moveDown(KeyScrollStep step) override;
    void moveUp(KeyScrollStep step) override;

signals:
    // The visible part moved or changed size (also while automatic
    // relayout is off: owners that lay out themselves follow these).
    void scrolled();
    void viewportResized();

protected:
    void placeCells(std::int64_t first, std::int64_t last, bool refresh, bool reconfigure);
    void recycleCells(std::int64_t first, std::int64_t last, bool removeFromView);

    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    double top() const;
    // prepareCells() without telling assistive technologies.
    QRectF placeRange(const QRectF& rect, PrepareMode mode);
    void sizeChanged();
    // Stores the content size; true when the height changed.
    bool updateContentSize();
    void scrollToOffset(double offset);
    void keyScroll(bool down, KeyScrollStep step);
    // The current cell takes the accessible focus when it is placed and the grid has the focus.
    void announceCurrentCell();
    bool isAccessibilityListening() const;
    void announce(QAccessibleEvent& event);

    GridViewDataSource* dataSource_;
    GridCellDelegate* delegate_ = nullptr;
    GridGeometry geometry_;
    QColor gridColor_;
    QColor backgroundColor_;
    std::optional<int> overscan_;
    int autoPrepareHolds_ = 0;
    QRectF preparedRect_;
    std::optional<ScrollPos> storedScroll_;
    std::vector<GridCell*> pool_;
    std::map<std::int64_t, GridCell*> displayedCells_;
    std::optional<GridIndexRange> displayed_;
    int sequenceID_ = 0;
    QSize handledViewportSize_;
    QPointer<QVariantAnimation> scrollAnimation_;
    std::function<bool()> reducedMotion_;
    std::function<std::optional<std::int64_t>()> currentIndex_;
    std::function<void(QAccessibleEvent&)> announcer_;
    // What assistive technologies were told last: the current cell (to be
    // announced once placed while `focusPending_`) and the selected cells on screen.
    std::optional<std::int64_t> announcedCurrent_;
    bool focusPending_ = false;
    std::set<std::int64_t> announcedSelected_;
    // A child of the viewport over the cells; shows only while the grid has the focus.
    QWidget* focusMark_ = nullptr;
};

} // namespace glyphora
