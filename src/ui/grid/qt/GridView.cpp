#include "ui/grid/qt/GridView.h"

#include "base/dispatch/DispatchQueue.h"
#include "ui/grid/CellReveal.h"
#include "ui/grid/GridPages.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/theme/Theme.h"
#include "ui/timing/qt/AnimationCurves.h"
#include "ui/timing/qt/Animator.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/FocusRing.h"
#include "ui/base/qt/WidgetOpacity.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

Rect toGridRect(const QRectF& rect) { return {{rect.x(), rect.y()}, {rect.width(), rect.height()}}; }
QRectF toQRectF(const Rect& rect) { return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}; }

constexpr double scrollAnimationSeconds = 0.25;
constexpr double focusMarkRadius = 6;

// The ring of the keyboard focus over the cells. Only its ring is part of
// it, so that the cells under it get the pointer and paint as before.
class GridFocusMark final : public QWidget {
public:
    GridFocusMark(QWidget* viewport, const QColor& background) : QWidget(viewport), background_(background)
    {
        setObjectName(QStringLiteral("gridFocusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    void place(const QRect& area, const QColor& background)
    {
        background_ = background;
        setGeometry(area);
        const int width = static_cast<int>(std::ceil(focusring::lineWidth)) + 1;
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(width, width, -width, -width))));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        focusring::paint(painter, QRectF(rect()), focusMarkRadius, background_);
    }

private:
    QColor background_;
};

} // namespace

GridCell* GridViewDataSource::cellAt(std::int64_t, GridView& grid) { return grid.makeCell(); }

GridView::GridView(GridViewDataSource* dataSource, QWidget* parent)
    : QAbstractScrollArea(parent), dataSource_(dataSource), gridColor_(toQColor(Theme::current().rowSeparator)),
      backgroundColor_(toQColor(Theme::current().Base)), reducedMotion_([] { return ReducedMotion::shared().isOn(); })
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The background and lines are painted here, under the cells.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    installGridAccessibility();
    focusMark_ = new GridFocusMark(viewport(), backgroundColor_);
}

GridView::~GridView() = default;

void GridView::setGridColor(const QColor& color)
{
    gridColor_ = color;
    viewport()->update();
}

void GridView::setBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    viewport()->update();
}

double GridView::top() const { return verticalScrollBar()->value(); }

QSizeF GridView::contentSize() const
{
    const Size size = geometry_.contentSize();
    return {size.width, size.height};
}

QRectF GridView::visibleRect() const
{
    return {0, top(), static_cast<double>(viewport()->width()), static_cast<double>(viewport()->height())};
}

GridView::ScrollPos GridView::scrollPos() const { return geometry_.scrollPos(top()); }

double GridView::offsetFor(const ScrollPos& pos) const { return geometry_.offsetFor(pos, toGridRect(visibleRect())); }

QRectF GridView::rectForCell(std::int64_t index, bool ignoringLayoutDirection) const
{
    return toQRectF(geometry_.rectForCell(index, ignoringLayoutDirection));
}

std::optional<GridIndexRange> GridView::indexRange(const QRectF& rect) const
{
    return geometry_.indexRange(toGridRect(rect));
}

void GridView::scroll(const ScrollPos& pos, bool animated)
{
    const double offset = offsetFor(pos);
    if (offset == top())
        return;
    if (scrollAnimation_)
        scrollAnimation_->stop();
    const double seconds = animated ? ReducedMotion::shared().duration(scrollAnimationSeconds) : 0;
    if (seconds <= 0) {
        scrollToOffset(offset);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(top());
    animation->setEndValue(offset);
    animation->setDuration(static_cast<int>(seconds * 1000));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { scrollToOffset(value.toDouble()); });
    scrollAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void GridView::scrollToOffset(double offset) { verticalScrollBar()->setValue(static_cast<int>(std::lround(offset))); }

void GridView::reloadData()
{
    const QSize size = dataSource_ ? dataSource_->cellSize(0, *this) : QSize(0, 0);
    if (size != cellSize()) {
        geometry_.cellWidth = size.width();
        geometry_.cellHeight = size.height();
        viewport()->update();
    }
    geometry_.cellCount = dataSource_ ? std::max<std::int64_t>(0, dataSource_->numberOfCells(*this)) : 0;
    geometry_.bounds.width = viewport()->width();
    geometry_.rightToLeft = layoutDirection() == Qt::RightToLeft;
    const GridGeometry::Dimensions dims = geometry_.dimensions();
    geometry_.rows = dims.rows;
    geometry_.cols = dims.cols;
}

bool GridView::updateContentSize()
{
    const Size size = geometry_.contentSize();
    const bool heightChanged = size.height != geometry_.intrinsicSize.height;
    geometry_.intrinsicSize = size;
    geometry_.bounds.height = size.height;
    // Clamping the value may scroll: that scroll prepares nothing.
    holdAutoPrepare();
    QScrollBar& bar = *verticalScrollBar();
    bar.setRange(0, std::max(0, static_cast<int>(std::ceil(size.height)) - viewport()->height()));
    bar.setPageStep(viewport()->height());
    bar.setSingleStep(std::max(1, geometry_.rowPitch()));
    releaseAutoPrepare();
    return heightChanged;
}

void GridView::relayout(std::optional<ScrollPos> pos)
{
    const ScrollPos current = scrollPos();
    std::optional<ScrollPos> target = pos;
    if (!target && shouldAutoScroll)
        target = storedScroll_ ? storedScroll_ : current;
    reloadData();
    updateContentSize();
    // The range is set at once here (the content height is the grid's own),
    // so the position is applied now rather than kept for a later resize.
    storedScroll_.reset();
    if (target) {
        holdAutoPrepare();
        if (target->isReveal()) {
            // Keep the reader's place in the new layout first, then show the cell.
            scrollToOffset(offsetFor(current));
        }
        scrollToOffset(offsetFor(*target));
        releaseAutoPrepare();
    }
    preparedRect_ = parentWidget() || isWindow() ? prepareCells(preparationRect(), PrepareMode::reload) : QRectF();
    viewport()->update();
}

void GridView::relayoutIn(const QRectF& rect)
{
    reloadData();
    updateContentSize();
    preparedRect_ = prepareCells(rect, PrepareMode::reload);
    viewport()->update();
}

std::vector<QRectF> GridView::printPageRects(const QSizeF& pageSize)
{
    reloadData();
    updateContentSize();
    std::vector<QRectF> pages;
    for (const Rect& page : GridPages::pageRects(geometry_, {pageSize.width(), pageSize.height()}))
        pages.push_back(toQRectF(page));
    return pages;
}

QRectF GridView::preparationRect() const
{
    const QRectF visible = visibleRect();
    const double margin = overscan_ ? *overscan_ : visible.height() / 2;
    return visible.adjusted(0, -margin, 0, margin);
}

QRectF GridView::prepareCells(const QRectF& rect, PrepareMode mode)
{
    const QRectF prepared = placeRange(rect, mode);
    // A current cell the grid scrolled to is there now.
    if (focusPending_)
        announceCurrentCell();
    // Over the cells placed now.
    updateFocusMark();
    return prepared;
}

QRectF GridView::placeRange(const QRectF& rect, PrepareMode mode)
{
    const std::optional<GridIndexRange> range =
        rect.isEmpty() ? std::nullopt : geometry_.indexRange(toGridRect(rect));
    if (!range) {
        if (displayed_) {
            recycleCells(displayed_->start, displayed_->end, true);
            displayed_.reset();
        }
        clearCellPool();
        return rect;
    }
    const auto [start, end] = *range;
    sequenceID_ = (sequenceID_ + 1) % 10'000;
    if (!displayed_) {
        if (dataSource_) {
            std::vector<std::int64_t> indices;
            for (std::int64_t i = start; i <= end; ++i)
                indices.push_back(i);
            dataSource_->prepare(indices, sequenceID_, *this);
        }
        placeCells(start, end, false, false);
        displayed_ = range;
        return toQRectF(geometry_.preparedRect(toGridRect(rect), displayed_));
    }
    const auto [s0, e0] = *displayed_;
    const std::int64_t dS = start - s0;
    const std::int64_t dE = end - e0;
    if (dataSource_) {
        std::vector<std::int64_t> indices;
        if (mode == PrepareMode::reload) {
            for (std::int64_t i = start; i <= end; ++i)
                indices.push_back(i);
        } else {
            if (dS < 0)
                for (std::int64_t i = start; i <= std::min(s0 - 1, end); ++i)
                    indices.push_back(i);
            if (dE > 0)
                for (std::int64_t i = std::max(start, e0 + 1); i <= end; ++i)
                    indices.push_back(i);
        }
        if (!indices.empty())
            dataSource_->prepare(indices, sequenceID_, *this);
    }
    // Cells that left stay in the view: the rows that enter take them back.
    if (dS > 0)
        recycleCells(s0, std::min(start - 1, e0), false);
    if (dE < 0)
        recycleCells(std::max(end + 1, s0), e0, false);
    if (dS < 0)
        placeCells(start, std::min(s0 - 1, end), false, false);
    if (dE > 0)
        placeCells(std::max(start, e0 + 1), end, false, false);
    if (mode != PrepareMode::scroll) {
        const std::int64_t first = std::max(start, s0);
        const std::int64_t last = std::min(end, e0);
        if (first <= last)
            placeCells(first, last, true, mode == PrepareMode::reload);
    }
    if (dS - dE > 0) {
        for (GridCell* cell : pool_)
            cell->view().hide();
    }
    displayed_ = range;
    return toQRectF(geometry_.preparedRect(toGridRect(rect), displayed_));
}

void GridView::placeCells(std::int64_t first, std::int64_t last, bool refresh, bool reconfigure)
{
    const double offset = top();
    for (std::int64_t index = first; index <= last; ++index) {
        const Rect frame = geometry_.rectForCell(index);
        GridCell* cell = nullptr;
        if (refresh)
            cell = cellAt(index);
        if (!cell)
            cell = dataSource_ ? dataSource_->cellAt(index, *this) : nullptr;
        if (!cell)
            continue;
        cell->index = index;
        cell->isValid = true;
        if (!refresh || reconfigure) {
            cell->sequenceID = sequenceID_;
            if (dataSource_)
                cell = dataSource_->configure(*cell, *this);
            if (!refresh)
                displayedCells_[index] = cell;
        }
        QWidget& view = cell->view();
        const QRect target(static_cast<int>(frame.origin.x), static_cast<int>(frame.origin.y - offset),
                           static_cast<int>(frame.size.width), static_cast<int>(frame.size.height));
        if (view.size() == target.size())
            view.move(target.topLeft());
        else
            view.setGeometry(target);
        if (view.parentWidget() != viewport())
            view.setParent(viewport());
        if (view.isHidden())
            view.show();
        if (dataSource_)
            dataSource_->didPlace(*cell, refresh, *this);
    }
}

void GridView::recycleCells(std::int64_t first, std::int64_t last, bool removeFromView)
{
    for (std::int64_t index = last; index >= first; --index) {
        const auto found = displayedCells_.find(index);
        if (found == displayedCells_.end())
            continue;
        GridCell* cell = found->second;
        cell->prepareForReuse();
        pool_.push_back(cell);
        displayedCells_.erase(found);
        if (removeFromView)
            cell->view().hide();
    }
}

GridCell* GridView::makeCell()
{
    if (GridCell* cell = dequeueReusableCell())
        return cell;
    if (!dataSource_)
        return nullptr;
    GridCell* cell = dataSource_->newCell(*this);
    if (cell)
        cell->delegate = delegate_;
    return cell;
}

GridCell* GridView::dequeueReusableCell()
{
    if (pool_.empty())
        return nullptr;
    GridCell* cell = pool_.back();
    pool_.pop_back();
    return cell;
}

GridCell* GridView::cellAt(std::int64_t index) const
{
    if (!displayed_ || index < displayed_->start || index > displayed_->end)
        return nullptr;
    const auto found = displayedCells_.find(index);
    return found == displayedCells_.end() ? nullptr : found->second;
}

std::vector<GridCell*> GridView::visibleCells() const
{
    std::vector<GridCell*> cells;
    cells.reserve(displayedCells_.size());
    for (const auto& [index, cell] : displayedCells_)
        cells.push_back(cell);
    return cells;
}

std::vector<GridCell*> GridView::cellsOnScreen() const
{
    const QRectF visible = visibleRect();
    std::vector<GridCell*> cells;
    for (const auto& [index, cell] : displayedCells_)
        if (cell->view().isVisible() && rectForCell(index).intersects(visible))
            cells.push_back(cell);
    return cells;
}

bool GridView::isAccessibilityListening() const { return announcer_ || QAccessible::isActive(); }

void GridView::announce(QAccessibleEvent& event)
{
    if (announcer_)
        announcer_(event);
    else
        QAccessible::updateAccessibility(&event);
}

void GridView::announceSelectionChange()
{
    if (!isAccessibilityListening())
        return;
    std::set<std::int64_t> selected;
    for (GridCell* cell : cellsOnScreen()) {
        const bool isSelected = cell->accessibleSelection().value_or(false);
        if (isSelected)
            selected.insert(cell->index);
        // A Selection event on the cell, not a state change: the desktop's
        // accessibility bus hears of a selected state only through it.
        if (isSelected != announcedSelected_.contains(cell->index)) {
            QAccessibleEvent event(&cell->view(), QAccessible::Selection);
            announce(event);
        }
    }
    announcedSelected_ = std::move(selected);
    QAccessibleEvent within(this, QAccessible::SelectionWithin);
    announce(within);
    const std::optional<std::int64_t> current = currentIndex();
    if (current != std::exchange(announcedCurrent_, current)) {
        focusPending_ = current.has_value();
        announceCurrentCell();
    }
}

void GridView::announceCurrentCell()
{
    const std::optional<std::int64_t> current = currentIndex();
    GridCell* cell = current ? cellAt(*current) : nullptr;
    if (!cell || !hasFocus() || !isAccessibilityListening())
        return;
    focusPending_ = false;
    QAccessibleEvent focus(&cell->view(), QAccessible::Focus);
    announce(focus);
}

void GridView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    updateFocusMark();
}

void GridView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    updateFocusMark();
    // The grid as a whole takes the focus first (Qt tells it after this
    // event); then a screen reader names the cell the keys act on.
    focusPending_ = currentIndex().has_value();
    if (focusPending_ && isAccessibilityListening())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (focusPending_)
                    announceCurrentCell();
            },
            Qt::QueuedConnection);
}

void GridView::clearCellPool()
{
    // Later: a pooled cell may be the one whose click led here.
    for (GridCell* cell : pool_) {
        cell->view().hide();
        cell->view().deleteLater();
    }
    pool_.clear();
}

void GridView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
    if (shouldAutoRelayout && !isAutoPrepareHeld() && isVisible())
        preparedRect_ = prepareCells(preparationRect(), PrepareMode::scroll);
    emit scrolled();
    // The scroll moved the ring with the cells; it goes where the current cell is now.
    updateFocusMark();
}

void GridView::updateFocusMark()
{
    if (!hasFocus() || !isVisible()) {
        focusMark_->hide();
        return;
    }
    const QRect view = viewport()->rect();
    QRect area = view;
    if (const auto current = currentIndex(); current && *current >= 0 && *current < cellCount()) {
        const QRect cell = rectForCell(*current).translated(0, -top()).toAlignedRect();
        if (view.contains(cell.center()))
            area = cell;
    }
    static_cast<GridFocusMark*>(focusMark_)->place(area, backgroundColor_);
    focusMark_->show();
    focusMark_->raise();
}

QRect GridView::focusMarkRect() const { return focusMark_->isVisible() ? focusMark_->geometry() : QRect(); }

void GridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    sizeChanged();
}

void GridView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    sizeChanged();
}

void GridView::sizeChanged()
{
    const QSize size = viewport()->size();
    if (size == handledViewportSize_ || !isVisible())
        return;
    const bool widthChanged = size.width() != handledViewportSize_.width();
    handledViewportSize_ = size;
    emit viewportResized();
    if (!shouldAutoRelayout)
        return;
    // The position under the old column count, before the width is read again.
    if (widthChanged && shouldAutoScroll && !storedScroll_)
        storedScroll_ = scrollPos();
    reloadData();
    updateContentSize();
    const std::optional<ScrollPos> target = storedScroll_;
    if (target) {
        holdAutoPrepare();
        scrollToOffset(offsetFor(*target));
        releaseAutoPrepare();
        storedScroll_.reset();
    }
    if (!widthChanged && preparedRect_.contains(visibleRect()))
        return;
    preparedRect_ = prepareCells(preparationRect(), PrepareMode::layout);
    viewport()->update();
}

void GridView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange && shouldAutoRelayout && isVisible())
        relayout();
}

bool GridView::isPrinting(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    const QPaintEngine* engine = painter.paintEngine();
    // Printing records the view into a picture before it goes to paper
    // (the content printing of the main window), and nothing else records pictures.
    return (device && (device->devType() == QInternal::Printer || device->devType() == QInternal::Picture)) ||
           (engine && engine->type() == QPaintEngine::Pdf);
}

void GridView::paintGridLines(QPainter& painter, const QRectF& dirty) const
{
    if (gridColor_ == backgroundColor_)
        return;
    const double width = isPrinting(painter) ? geometry_.printLineWidth() : geometry_.screenLineWidth();
    for (const Rect& line : geometry_.lineRects(toGridRect(dirty), width))
        painter.fillRect(toQRectF(line), gridColor_);
}

void GridView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, backgroundColor_);
    const double offset = top();
    painter.translate(0, -offset);
    // Only the rows in the dirty part: scrolling exposes a strip at a time.
    const QRectF gridDirty = QRectF(dirty).translated(0, offset);
    const double contentBottom = geometry_.intrinsicSize.height - geometry_.padding;
    paintGridLines(painter, gridDirty.intersected(QRectF(0, 0, viewport()->width(), std::max(0.0, contentBottom))));
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (delegate_ && event->button() == Qt::LeftButton)
        delegate_->gridBackgroundClicked();
    event->accept();
}

void GridView::keyScroll(bool down, KeyScrollStep step)
{
    GridScrollMetrics metrics;
    metrics.scrollPos = scrollPos().cellIndex;
    metrics.cols = cols();
    metrics.cellCount = cellCount();
    metrics.visibleHeight = viewport()->height();
    metrics.cellHeight = geometry_.rowPitch();
    const std::int64_t index = std::clamp<std::int64_t>(gridScrollIndex(metrics, down, step), 0, cellCount());
    const std::int64_t row = cols() > 0 ? index / cols() : 0;
    scroll(ScrollPos{row * cols(), 0.0, std::nullopt}, false);
}

void GridView::moveDown(KeyScrollStep step) { keyScroll(true, step); }
void GridView::moveUp(KeyScrollStep step) { keyScroll(false, step); }

// --- Cell animations

void GridView::stopCellAnimations()
{
    for (const auto& [index, cell] : displayedCells_)
        if (auto* animatable = dynamic_cast<AnimatableCell*>(cell))
            animatable->stopAnimations();
}

void GridView::animateRemoval(const std::vector<std::int64_t>& indices)
{
    // The fading cells keep their slots: marked invalid, they are not
    // handed out again meanwhile, and the grid prepares nothing new.
    std::vector<QPointer<QWidget>> fading;
    for (std::int64_t index : indices)
        if (GridCell* cell = cellAt(index)) {
            cell->isValid = false;
            fading.emplace_back(&cell->view());
        }
    holdAutoPrepare();
    const std::int64_t first = indices.empty() ? 0 : *std::min_element(indices.begin(), indices.end());

    // One animator per removal: a removal that starts while another fades
    // must not end the other's run early, and each gives back its hold.
    auto* animator = new Animator(this);
    const double seconds = reducedMotion_() ? 0.0 : CellReveal::removalDuration;
    animator->run(
        seconds, AnimationCurves::standard(),
        [fading](double progress) {
            for (const auto& widget : fading)
                setWidgetOpacity(widget, 1 - (1 - CellReveal::removalAlpha) * progress);
        },
        [this, fading, first, animator] {
            relayout();
            releaseAutoPrepare();
            for (const auto& widget : fading)
                if (widget && widget->graphicsEffect())
                    widget->setGraphicsEffect(nullptr);
            revealCells(first, false);
            animator->deleteLater();
        });
}

void GridView::revealCells(std::int64_t first, bool reverse)
{
    std::vector<AnimatableCell*> cells;
    for (auto found = displayedCells_.lower_bound(first); found != displayedCells_.end(); ++found)
        if (auto* animatable = dynamic_cast<AnimatableCell*>(found->second))
            cells.push_back(animatable);
    reveal(cells, 0, reverse ? -CellReveal::revealOffset : CellReveal::revealOffset);
}

void GridView::reveal(const std::vector<AnimatableCell*>& cells, double dx, double dy)
{
    const auto timings = CellReveal::timings(cells.size(), dx, dy, reducedMotion_());
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i]->reveal(timings[i].duration, timings[i].delay, timings[i].dx, timings[i].dy);
}

void GridView::revealOnMainQueue(const std::vector<AnimatableCell*>& cells)
{
    // The cells may leave before the queue runs: each is followed by its widget.
    std::vector<std::pair<AnimatableCell*, QPointer<QWidget>>> followed;
    for (AnimatableCell* cell : cells)
        if (auto* gridCell = dynamic_cast<GridCell*>(cell))
            followed.emplace_back(cell, QPointer<QWidget>(&gridCell->view()));
    QPointer<GridView> self(this);
    DispatchQueue::main().async([self, followed] {
        if (!self)
            return;
        std::vector<AnimatableCell*> alive;
        for (const auto& [cell, widget] : followed)
            if (widget)
                alive.push_back(cell);
        self->reveal(alive, 0, -CellReveal::revealOffset);
    });
}

} // namespace glyphora
