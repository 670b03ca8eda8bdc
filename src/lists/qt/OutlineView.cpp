#include "lists/qt/OutlineView.h"

#include "ui/tables/RowSelectionBand.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/menus/qt/ContextMenuKeys.h"
#include "lists/FontTableColumn.h"
#include "lists/qt/LiveListModel.h"
#include "lists/qt/OutlineSelectionModel.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

// The rows' spans are marked in Qt's own layout of the rows: see markSpannedRows.
#include <QtWidgets/private/qtreeview_p.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>
#include <utility>
#include <array>

namespace glyphora {

namespace {

// What a row's drawing reads beyond the row's values.
enum PaintedState : unsigned {
    paintedSelected = 1u << 0,
    paintedSelectedAbove = 1u << 1, // the selection band joins the row above
    paintedSelectedBelow = 1u << 2,
    paintedExpanded = 1u << 3,
    paintedChildren = 1u << 4,
    paintedCurrent = 1u << 5,
    paintedSiblingBelow = 1u << 6, // the branch a style may draw to the next sibling
};

// More changed ranges than this while rows wait for their layout: the rows
// on screen are all painted again (holding each range would cost more).
constexpr std::size_t changedValuesHeld = 256;

// Holds back the repaints asked of these widgets while it lives; each takes
// them again afterwards without one of its own. (setUpdatesEnabled(true)
// repaints the widget and its children whole.)
class HeldRepaints {
public:
    explicit HeldRepaints(std::initializer_list<QWidget*> widgets)
    {
        for (QWidget* widget : widgets)
            if (widget && !widget->testAttribute(Qt::WA_UpdatesDisabled)) {
                widget->setAttribute(Qt::WA_UpdatesDisabled, true);
                held_.emplace_back(widget);
            }
    }
    ~HeldRepaints()
    {
        for (const QPointer<QWidget>& widget : held_)
            if (widget)
                widget->setAttribute(Qt::WA_UpdatesDisabled, false);
    }
    HeldRepaints(const HeldRepaints&) = delete;
    HeldRepaints& operator=(const HeldRepaints&) = delete;

private:
    std::vector<QPointer<QWidget>> held_;
};

// Where the scroll area's parts stand, which lies over which, and how far
// the area is scrolled.
struct AreaLook {
    QRect viewport, horizontalBar, verticalBar;
    bool horizontalShown = false, verticalShown = false;
    int horizontal = 0, vertical = 0;
    std::vector<const QObject*> stacking;

    static AreaLook of(const QTreeView& view)
    {
        const QWidget* horizontalBox = view.horizontalScrollBar()->parentWidget();
        const QWidget* verticalBox = view.verticalScrollBar()->parentWidget();
        AreaLook look{view.viewport()->geometry(),
                      horizontalBox ? horizontalBox->geometry() : QRect(),
                      verticalBox ? verticalBox->geometry() : QRect(),
                      horizontalBox && horizontalBox->isVisible(),
                      verticalBox && verticalBox->isVisible(),
                      view.horizontalScrollBar()->value(),
                      view.verticalScrollBar()->value(),
                      {}};
        for (const QObject* child : view.children())
            if (child == view.viewport() || child == horizontalBox || child == verticalBox || child == view.header())
                look.stacking.push_back(child);
        return look;
    }
    bool operator==(const AreaLook&) const = default;
};

// What the header draws: its sections' places and sizes, its scroll and its
// sort indicator.
struct HeaderLook {
    std::vector<int> sections;
    QRect geometry;
    bool hidden = false, indicatorShown = false;
    int offset = 0, sortSection = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;

    static HeaderLook of(const QHeaderView& header)
    {
        HeaderLook look;
        for (int logical = 0; logical < header.count(); ++logical) {
            look.sections.push_back(header.sectionPosition(logical));
            look.sections.push_back(header.isSectionHidden(logical) ? -1 : header.sectionSize(logical));
        }
        look.geometry = header.geometry();
        look.hidden = header.isHidden();
        look.indicatorShown = header.isSortIndicatorShown();
        look.offset = header.offset();
        look.sortSection = header.sortIndicatorSection();
        look.sortOrder = header.sortIndicatorOrder();
        return look;
    }
    bool operator==(const HeaderLook&) const = default;
};

// The selected rows in the order the view shows them, top to bottom, from
// the selection's runs: each run's parent is placed once (its row, its
// parent's row and so on up), and the runs are walked in that order with
// each row's own rows given after it. No row is placed, nor its parent
// asked, one at a time; nor is the view asked where a row is drawn (which
// walks every row above one off screen). Rows deeper than this many levels
// follow their ancestor at the last level.
class OutlineOrder {
public:
    static constexpr int depth = 4;

    explicit OutlineOrder(const SelectionRuns& selection)
    {
        placed_.reserve(selection.runs().size());
        std::size_t count = 0;
        for (const SelectionRuns::Run& run : selection.runs()) {
            Placed placed{&run, {}};
            std::array<int, 16> upward{};
            int levels = 0;
            for (QModelIndex at = run.parent; at.isValid() && levels < int(upward.size()); at = at.parent())
                upward[std::size_t(levels++)] = at.row();
            // A parent's own rows sort before the rows of its rows (-1).
            placed.path.fill(-1);
            for (int level = 0; level < levels && level < depth; ++level)
                placed.path[std::size_t(level)] = upward[std::size_t(levels - 1 - level)];
            placed_.push_back(placed);
            count += std::size_t(run.bottom - run.top + 1);
        }
        std::sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
            if (a.path != b.path)
                return a.path < b.path;
            return a.run->top < b.run->top;
        });
        rows_.reserve(count);
        give(0, placed_.size(), 0);
    }

    std::vector<QModelIndex> take() { return std::move(rows_); }

private:
    struct Placed {
        const SelectionRuns::Run* run;
        std::array<int, depth> path;
    };

    // The runs of [begin, end) share their parents' places down to `level`:
    // those whose parent stands there come first, then the others by the row
    // under it, each group given after that row.
    void give(std::size_t begin, std::size_t end, int level)
    {
        if (level >= depth) {
            for (std::size_t at = begin; at < end; ++at)
                for (int row = placed_[at].run->top; row <= placed_[at].run->bottom; ++row)
                    giveRow(*placed_[at].run, row);
            return;
        }
        std::size_t own = begin;
        while (own < end && placed_[own].path[std::size_t(level)] == -1)
            ++own;
        std::size_t deeper = own;
        const auto giveBefore = [&](int limit) {
            while (deeper < end && placed_[deeper].path[std::size_t(level)] < limit) {
                const int under = placed_[deeper].path[std::size_t(level)];
                std::size_t last = deeper;
                while (last < end && placed_[last].path[std::size_t(level)] == under)
                    ++last;
                give(deeper, last, level + 1);
                deeper = last;
            }
        };
        for (std::size_t at = begin; at < own; ++at)
            for (int row = placed_[at].run->top; row <= placed_[at].run->bottom; ++row) {
                giveBefore(row);
                giveRow(*placed_[at].run, row);
                giveBefore(row + 1);
            }
        giveBefore(INT_MAX);
    }

    void giveRow(const SelectionRuns::Run& run, int row) { rows_.push_back(run.model->index(row, 0, run.parent)); }

    std::vector<Placed> placed_;
    std::vector<QModelIndex> rows_;
};

} // namespace

OutlineView::OutlineView(QWidget* parent)
    : QTreeView(parent),
      highlighter_(7, std::make_shared<TableHighlightDecorator::HighlightDrawer>(4.0, 1.0)),
      modifiers_([] { return QGuiApplication::keyboardModifiers(); })
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setUniformRowHeights(false);
    setAllColumnsShowFocus(true);
}

void OutlineView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    if (!model)
        return;
    // Every selection change, whoever asks for it, goes through the delegate's
    // rule: the plain selection model the view just made gives way to ours.
    QItemSelectionModel* plain = selectionModel();
    setSelectionModel(new OutlineSelectionModel(
        model, this,
        {[this] { return delegate_ != nullptr; },
         [this](const std::vector<QModelIndex>& proposed, bool modifying) {
             return delegate_->rowsToSelect(proposed, modifying);
         },
         [this] { return modifiers_(); }}));
    if (plain)
        plain->deleteLater();
    // The rows' changes move the selection with them, and leave the indexes of its runs behind.
    const auto forgetRuns = [this] { selectionRuns_.reset(); };
    for (const auto change :
         {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsInserted,
          &QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsRemoved,
          &QAbstractItemModel::columnsAboutToBeInserted, &QAbstractItemModel::columnsInserted,
          &QAbstractItemModel::columnsAboutToBeRemoved, &QAbstractItemModel::columnsRemoved})
        connect(model, change, this, forgetRuns);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, forgetRuns);
    connect(model, &QAbstractItemModel::rowsMoved, this, forgetRuns);
    connect(model, &QAbstractItemModel::columnsAboutToBeMoved, this, forgetRuns);
    connect(model, &QAbstractItemModel::columnsMoved, this, forgetRuns);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, forgetRuns);
    connect(model, &QAbstractItemModel::layoutChanged, this, forgetRuns);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, forgetRuns);
    connect(model, &QAbstractItemModel::modelReset, this, forgetRuns);
    selectionRuns_.reset();
    // Moves and new orders change the rows as insertions and removals do.
    connect(model, &QAbstractItemModel::rowsMoved, this, [this] { rowsChanged_ = true; });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { rowsChanged_ = true; });
    // Rows that go as one cost a layout change, through which Qt's
    // selection would keep an index for each selected row: the selection
    // is held as rows meanwhile.
    if (auto* live = qobject_cast<LiveListModel*>(model)) {
        const QPointer<OutlineView> view(this);
        live->setGathersRemovals(LiveListModel::Gathering{
            [view, live] { return view && view->model() == live && view->selectionModel(); },
            [view] {
                if (view && view->selectionModel())
                    view->heldSelection_.emplace(*view->selectionModel());
            },
            [view](const std::vector<std::size_t>& to, std::size_t kept) {
                if (!view || !view->heldSelection_)
                    return;
                HeldSelection held = std::move(*view->heldSelection_);
                view->heldSelection_.reset();
                view->puttingBackSelection_ = true;
                held.putBack(to, kept);
                view->puttingBackSelection_ = false;
            }});
    }
}

const std::shared_ptr<const SelectionRuns>& OutlineView::selectionRuns() const
{
    const auto* ours = qobject_cast<const OutlineSelectionModel*>(selectionModel());
    // Another selection model says nothing of its changes: read each time.
    if (!ours || !selectionRuns_ || selectionRunsChanges_ != ours->changes()) {
        selectionRuns_ = std::make_shared<const SelectionRuns>(selectionModel()->selection());
        selectionRunsChanges_ = ours ? ours->changes() : 0;
    }
    return selectionRuns_;
}

std::vector<QModelIndex> OutlineView::selectedRows() const
{
    if (!selectionModel())
        return {};
    return OutlineOrder(*selectionRuns()).take();
}

namespace {

// Whether the selection's runs select the row: a run covers it and one of its
// columns can be selected, as Qt answers. None when Qt must answer.
std::optional<bool> selectedIn(const SelectionRuns& runs, const QModelIndex& row)
{
    const std::optional<bool> covered = runs.covers(row);
    if (!covered || !*covered)
        return covered;
    const QAbstractItemModel* items = row.model();
    const int columns = items->columnCount(row.parent());
    for (int column = 0; column < columns; ++column)
        if (items->index(row.row(), column, row.parent()).flags() & Qt::ItemIsSelectable)
            return true;
    return false;
}

} // namespace

bool OutlineView::isRowSelected(const QModelIndex& row) const
{
    if (!row.isValid() || !selectionModel())
        return false;
    if (paintSelection_)
        if (const std::optional<bool> covered = selectedIn(*paintSelection_, row))
            return *covered;
    return selectionModel()->isRowSelected(row.row(), row.parent());
}

bool OutlineView::hasManySelectedRows() const
{
    if (!selectionModel())
        return false;
    QModelIndex first;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (!range.isValid())
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QModelIndex index = range.model()->index(row, 0, range.parent());
            if (!first.isValid())
                first = index;
            else if (index != first)
                return true;
        }
    }
    return false;
}

std::vector<QModelIndex> OutlineView::proposedSelection(const QModelIndex& row) const
{
    const QModelIndex first = row.siblingAtColumn(0);
    if (first.isValid() && selectionModel()) {
        const std::shared_ptr<const SelectionRuns> runs = selectionRuns();
        const std::optional<bool> selected = selectedIn(*runs, first);
        if (selected ? *selected : selectionModel()->isRowSelected(first.row(), first.parent()))
            return OutlineOrder(*runs).take();
    }
    // The row alone, as the delegate would let it be selected.
    return filtered({first}, false);
}

std::vector<QModelIndex> OutlineView::filtered(const std::vector<QModelIndex>& proposed, bool modifying) const
{
    return delegate_ ? delegate_->rowsToSelect(proposed, modifying) : proposed;
}

void OutlineView::selectRows(const std::vector<QModelIndex>& rows, bool extending)
{
    if (!selectionModel())
        return;
    selectionModel()->select(OutlineSelectionModel::runsOf(rows),
                             extending ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
}

bool OutlineView::isActivationColumn(int column) const
{
    if (!model() || column < 0 || column >= model()->columnCount())
        return false;
    const QString identifier = model()->headerData(column, Qt::Horizontal, columnIdentifierRole).toString();
    return fontTableColumnFromRawValue(identifier.toStdString()) == FontTableColumn::activation;
}

QRect OutlineView::visualRect(const QModelIndex& index) const
{
    QRect rect = QTreeView::visualRect(index);
    if (index.isValid() && rect.isValid() && isActivationColumn(index.column()))
        rect.adjust(-activationOutset, 0, activationOutset, 0);
    return rect;
}

QRect OutlineView::outlineCellRect(const QModelIndex& index) const
{
    const QRect item = QTreeView::visualRect(index.siblingAtColumn(0));
    if (!item.isValid())
        return {};
    const int shift = layoutDirection() == Qt::RightToLeft ? -outlineShift : outlineShift;
    const int x = layoutDirection() == Qt::RightToLeft ? item.right() + 1 : item.left() - indentation();
    return QRect(x + shift, item.top(), indentation(), item.height());
}

void OutlineView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const int shift = layoutDirection() == Qt::RightToLeft ? -outlineShift : outlineShift;
    QTreeView::drawBranches(painter, rect.translated(shift, 0), index);
}

void OutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    notePainted(index.siblingAtColumn(0), option.rect);
    auto isSelected = [this](const QModelIndex& row) { return isRowSelected(row); };
    if (isSelected(index)) {
        const QRect row = option.rect;
        const RowSelectionBand::Style style{selectionRadius, selectionInset, false};
        const RowSelectionBand::Neighbours neighbours{isSelected(indexAbove(index)), isSelected(indexBelow(index))};
        const QColor colour = toQColor(Theme::current().Selection);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        for (const auto& fill : RowSelectionBand::fills({{0, 0}, {double(row.width()), double(row.height())}}, style,
                                                        neighbours)) {
            const QRectF shape(row.x() + fill.rect.origin.x, row.y() + fill.rect.origin.y, fill.rect.size.width,
                               fill.rect.size.height);
            if (fill.cornerRadius > 0)
                painter->drawRoundedRect(shape, fill.cornerRadius, fill.cornerRadius);
            else
                painter->drawRect(shape);
        }
        painter->restore();
    }
    QTreeView::drawRow(painter, option, index);
}

QItemSelectionModel::SelectionFlags OutlineView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const auto command = QTreeView::selectionCommand(index, event);
    // Whether a release on a row reduces a multiple selection is decided by
    // mouseReleaseEvent alone; other releases (Ctrl toggling a row, a click
    // on empty space clearing) keep their effect.
    if (event && event->type() == QEvent::MouseButtonRelease && index.isValid() &&
        (command & QItemSelectionModel::Clear))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void OutlineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    pressRow_ = indexAt(point).siblingAtColumn(0);
    pressHadManySelected_ = hasManySelectedRows();
    pressRowWasSelected_ = isRowSelected(pressRow_);
    pressPoint_ = point;
    pressModifiers_ = event->modifiers();

    // A right click only asks for the context menu; the rows it acts on are
    // outlined, not selected.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && pressRow_.isValid() && model()->hasChildren(pressRow_) &&
        outlineCellRect(pressRow_).contains(point)) {
        setExpanded(pressRow_, !isExpanded(pressRow_));
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
    // A row that was not selected is dragged only from its drawn content (or
    // as a group row); from the empty space of a cell the press sweeps a
    // selection instead, as the platform's press selected the row already.
    if (event->button() == Qt::LeftButton && pressRow_.isValid() && !pressRowWasSelected_ &&
        !(pressModifiers_ & (Qt::ControlModifier | Qt::ShiftModifier)) && !canDragRows({}, point, pressModifiers_))
        setState(DragSelectingState);
}

void OutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    const bool reduce = pressHadManySelected_ && pressRowWasSelected_;
    pressHadManySelected_ = false;
    if (event->button() != Qt::LeftButton || canDoubleClickMultiSelection_ || !reduce ||
        (pressModifiers_ & (Qt::ControlModifier | Qt::ShiftModifier)))
        return;
    const QModelIndex row = indexAt(event->position().toPoint()).siblingAtColumn(0);
    if (row.isValid() && QPersistentModelIndex(row) == pressRow_)
        selectRows({row});
}

void OutlineView::keyPressEvent(QKeyEvent* event)
{
    // Space (Quick Look's key) and Escape belong to the controllers behind
    // the table: ignored, they travel on to the parent widgets.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if (isContextMenuKey(*event)) {
        event->accept();
        showKeyboardContextMenu();
        return;
    }
    auto* selection = static_cast<OutlineSelectionModel*>(selectionModel());
    if (selection)
        selection->setInKeyPress(true);
    QTreeView::keyPressEvent(event);
    if (selection)
        selection->setInKeyPress(false);
}

void OutlineView::showKeyboardContextMenu()
{
    // The current row's menu (the selection's, when the row is selected),
    // shown at the row.
    const QModelIndex row = currentIndex().siblingAtColumn(0);
    if (!row.isValid() || !delegate_)
        return;
    QRect rect = visualRect(currentIndex());
    if (!rect.intersects(viewport()->rect())) {
        scrollTo(currentIndex());
        rect = visualRect(currentIndex());
    }
    if (QMenu* menu = delegate_->menuForRow(row))
        contextMenu_.popup(menu, row, *this, viewport()->mapToGlobal(rect.center()));
}

void OutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        showKeyboardContextMenu();
        return;
    }
    const QModelIndex row = indexAt(event->pos()).siblingAtColumn(0);
    if (!row.isValid() || !delegate_)
        return;
    if (QMenu* menu = delegate_->menuForRow(row))
        contextMenu_.popup(menu, row, *this, event->globalPos());
}

void OutlineView::paintEvent(QPaintEvent* event)
{
    // The rows are laid out before the painted ones are forgotten: the
    // layout compares the rows with what was painted.
    executeDelayedItemsLayout();
    // What this paints over no longer shows what was painted there: a row
    // partly painted over, or painted over by the empty space below the
    // rows, is forgotten (the rows drawn note themselves again), or a later
    // layout takes it for still shown where it stood.
    const QRegion region = event->region();
    for (auto painted = painted_.begin(); painted != painted_.end();) {
        const QRect band(0, painted->first, viewport()->width(), painted->second.height);
        if (region.intersects(band))
            painted = painted_.erase(painted);
        else
            ++painted;
    }
    // Nothing changes the selection or the rows while the view paints.
    if (selectionModel() && selectionModel()->model())
        paintSelection_ = selectionRuns();
    // Qt's drawing reads the view's own selection model; for a paint it is
    // the selection of the rows painted, and the real one again after.
    QItemSelectionModel* const painted = paintedSelectionModel(event->region().boundingRect());
    auto& viewSelection = static_cast<QTreeViewPrivate*>(QObjectPrivate::get(this))->selectionModel;
    const QPointer<QItemSelectionModel> real = viewSelection;
    if (painted)
        viewSelection = painted;
    QTreeView::paintEvent(event);
    if (painted) {
        viewSelection = real;
        // It holds no index of the model between paints.
        painted->clear();
    }
    if (auto row = contextMenu_.row()) {
        QPainter painter(viewport());
        drawContextHighlight(painter, *row);
    }
    paintSelection_.reset();
}

QItemSelectionModel* OutlineView::paintedSelectionModel(const QRect& painted)
{
    QItemSelectionModel* const real = selectionModel();
    constexpr int manyRanges = 64;
    if (!real || !model() || !paintSelection_ || paintSelection_->given().size() <= manyRanges)
        return nullptr;
    if (!paintedSelection_ || paintedSelection_->model() != model())
        paintedSelection_ = std::make_unique<QItemSelectionModel>(model());
    // The rows painted and one either side (a selected row's band joins its
    // neighbours'): whole rows the runs select, cells Qt must answer for.
    QItemSelection rows;
    const auto note = [&](const QModelIndex& row) {
        const std::optional<bool> covered = selectedIn(*paintSelection_, row);
        const int last = model()->columnCount(row.parent()) - 1;
        if (covered) {
            if (*covered)
                rows.select(row, row.siblingAtColumn(last));
            return;
        }
        for (int column = 0; column <= last; ++column)
            if (const QModelIndex cell = row.siblingAtColumn(column); real->isSelected(cell))
                rows.select(cell, cell);
    };
    QModelIndex row = indexAt(QPoint(viewport()->rect().left() + 1, painted.top())).siblingAtColumn(0);
    if (row.isValid()) {
        if (const QModelIndex above = indexAbove(row); above.isValid())
            note(above);
        for (; row.isValid(); row = indexBelow(row)) {
            note(row);
            if (visualRect(row).top() > painted.bottom())
                break;
        }
    }
    paintedSelection_->select(rows, QItemSelectionModel::ClearAndSelect);
    paintedSelection_->setCurrentIndex(real->currentIndex(), QItemSelectionModel::NoUpdate);
    return paintedSelection_.get();
}

void OutlineView::drawContextHighlight(QPainter& painter, const QModelIndex& row) const
{
    // The rows proposedSelection gives, asked of the shown rows only.
    const QModelIndex first = row.siblingAtColumn(0);
    const bool whole = isRowSelected(first);
    const auto isOutlined = [this, whole, first](const QModelIndex& shown) {
        return whole ? isRowSelected(shown) : shown == first;
    };
    highlighter_.drawer()->draw(painter, highlighter_.highlightRects(isOutlined, *this), viewport()->rect());
}

QRegion OutlineView::visualRegionForSelection(const QItemSelection& selection) const
{
    // Qt finds where each range is drawn by walking the rows before it, a walk
    // a range; many ranges (a large selection in groups) repaint the viewport,
    // which draws only the rows shown.
    if (selection.size() > 64)
        return QRegion(viewport()->rect());
    return QTreeView::visualRegionForSelection(selection);
}

unsigned OutlineView::paintedState(const QModelIndex& row) const
{
    unsigned state = 0;
    if (isRowSelected(row)) {
        state |= paintedSelected;
        if (isRowSelected(indexAbove(row)))
            state |= paintedSelectedAbove;
        if (isRowSelected(indexBelow(row)))
            state |= paintedSelectedBelow;
    }
    if (isExpanded(row))
        state |= paintedExpanded;
    if (model() && model()->hasChildren(row))
        state |= paintedChildren;
    if (currentIndex().isValid() && currentIndex().siblingAtColumn(0) == row)
        state |= paintedCurrent;
    if (row.sibling(row.row() + 1, 0).isValid())
        state |= paintedSiblingBelow;
    return state;
}

void OutlineView::notePainted(const QModelIndex& row, const QRect& rect) const
{
    // A row painted covers whatever was painted where it stands.
    const int top = rect.top(), bottom = rect.top() + rect.height();
    auto painted = painted_.lower_bound(top);
    if (painted != painted_.begin()) {
        const auto above = std::prev(painted);
        if (above->first + above->second.height > top)
            painted = above;
    }
    while (painted != painted_.end() && painted->first < bottom)
        painted = painted_.erase(painted);
    painted_.emplace(top, PaintedRow{QPersistentModelIndex(row), rect.height(), paintedState(row)});
}

bool OutlineView::isInChangedValues(const QModelIndex& row) const
{
    for (const auto& [first, last] : changedValues_) {
        // A range whose end went is no longer known: its rows may be anywhere.
        if (!first.isValid() || !last.isValid())
            return true;
        if (first.parent() == row.parent() && first.row() <= row.row() && row.row() <= last.row())
            return true;
    }
    return false;
}

QRegion OutlineView::stalePaintedRows() const
{
    const QRect area = viewport()->rect();
    if (changedValues_.size() > changedValuesHeld)
        return area;
    QRegion stale;
    std::vector<int> shownTops;
    QModelIndex row = indexAt(QPoint(isRightToLeft() ? area.right() : area.left(), 0)).siblingAtColumn(0);
    if (!row.isValid() && model() && model()->rowCount(rootIndex()) > 0 && indexAt(QPoint(0, 0)).isValid())
        return area;
    for (; row.isValid(); row = indexBelow(row)) {
        const QRect cell = visualRect(row);
        // A row without a place of its own (a hidden first column): every row is painted.
        if (cell.height() <= 0)
            return area;
        if (cell.top() > area.bottom())
            break;
        const QRect band(area.left(), cell.top(), area.width(), cell.height());
        const auto painted = painted_.find(cell.top());
        const bool same = painted != painted_.end() && painted->second.row == row &&
                          painted->second.height == cell.height() && painted->second.state == paintedState(row) &&
                          !isInChangedValues(row);
        if (same)
            shownTops.push_back(cell.top());
        else
            stale += band;
    }
    // Rows painted where no row of theirs stands now (the list is shorter).
    for (const auto& [top, painted] : painted_) {
        const QRect band(area.left(), top, area.width(), painted.height);
        if (band.intersects(area) && std::find(shownTops.begin(), shownTops.end(), top) == shownTops.end())
            stale += band;
    }
    return stale;
}

void OutlineView::setSpansGroupRows(bool spans)
{
    if (spans == spansGroupRows_)
        return;
    spansGroupRows_ = spans;
    for (QTreeViewItem& item : static_cast<QTreeViewPrivate*>(QObjectPrivate::get(this))->viewItems)
        item.spanning = false;
    markSpannedRows();
    viewport()->update();
}

void OutlineView::markSpannedRows()
{
    if (!spansGroupRows_ || !delegate_)
        return;
    // Qt's layout marks no row: it spans none of its own. Group rows are top-level.
    for (QTreeViewItem& item : static_cast<QTreeViewPrivate*>(QObjectPrivate::get(this))->viewItems)
        if (item.level == 0)
            item.spanning = delegate_->isGroupRow(item.index);
}

bool OutlineView::isFirstColumnSpanned(int row, const QModelIndex& parent) const
{
    if (!model())
        return false;
    const QModelIndex index = model()->index(row, 0, parent);
    const_cast<OutlineView*>(this)->executeDelayedItemsLayout();
    for (const QTreeViewItem& item : static_cast<const QTreeViewPrivate*>(QObjectPrivate::get(this))->viewItems)
        if (item.index == index)
            return item.spanning;
    // A row not laid out yet spans once it is, if it is a group row.
    return spansGroupRows_ && delegate_ && !parent.isValid() && delegate_->isGroupRow(index);
}

void OutlineView::expandAll()
{
    QTreeView::expandAll();
    markSpannedRows();
}

namespace {

// The rows Qt's set of open rows names, read once for a layout.
class OpenRows {
public:
    OpenRows(QTreeViewPrivate& d, const QAbstractItemModel& model, const QModelIndex& root) : root_(root)
    {
        // Qt forgets the open rows that went at its next layout.
        const bool forgetting = std::exchange(d.hasRemovedItems, false);
        top_.resize(static_cast<std::size_t>(std::max(0, model.rowCount(root))));
        for (auto it = d.expandedIndexes.begin(); it != d.expandedIndexes.end();) {
            if (!it->isValid()) {
                it = forgetting ? d.expandedIndexes.erase(it) : std::next(it);
                continue;
            }
            const QModelIndex open = *it;
            ++it;
            // Qt looks each laid out row up as it is, in the first column.
            if (open.column() != 0)
                continue;
            if (open.parent() == root_ && static_cast<std::size_t>(open.row()) < top_.size())
                top_[static_cast<std::size_t>(open.row())] = open;
            else
                below_.insert(open);
        }
    }

    bool contains(const QModelIndex& row, const QModelIndex& parent) const
    {
        if (parent == root_)
            return static_cast<std::size_t>(row.row()) < top_.size() && top_[static_cast<std::size_t>(row.row())] == row;
        return below_.contains(row);
    }

private:
    QModelIndex root_;
    std::vector<QModelIndex> top_;
    QSet<QModelIndex> below_;
};

// Lays out the children of the item at `i` (the root's at -1) after the items
// laid out so far, as Qt's layout of the whole list does when no row is
// hidden and Qt spans none. False when the model fetches the rows as they show.
bool layOutChildren(QTreeViewPrivate& d, QAbstractItemModel& model, const OpenRows& open, int i,
                    const QModelIndex& parent)
{
    int count = 0;
    if (model.hasChildren(parent)) {
        if (model.canFetchMore(parent))
            return false;
        count = model.rowCount(parent);
    }
    if (i == -1)
        d.viewItems.resize(count);
    else if (count > 0)
        d.viewItems.resize(d.viewItems.size() + count);
    else
        return true;
    const int first = i + 1;
    const uint level = i >= 0 ? d.viewItems.at(i).level + 1 : 0;
    int children = 0;
    QTreeViewItem* item = nullptr;
    for (int j = 0; j < count; ++j) {
        const QModelIndex current = model.index(j, 0, parent);
        const int at = first + j + children;
        if (item)
            item->hasMoreSiblings = true;
        item = &d.viewItems[at];
        item->index = current;
        item->parentItem = i;
        item->level = level;
        item->height = 0;
        item->spanning = false;
        item->expanded = false;
        item->total = 0;
        item->hasMoreSiblings = false;
        const bool mayHaveChildren = !(current.flags() & Qt::ItemNeverHasChildren);
        if (mayHaveChildren && open.contains(current, parent)) {
            item->expanded = true;
            if (!layOutChildren(d, model, open, at, current))
                return false;
            item = &d.viewItems[at];
            children += static_cast<int>(item->total);
            item->hasChildren = item->total > 0;
        } else {
            item->hasChildren = mayHaveChildren && model.hasChildren(current);
        }
    }
    for (int up = i; up > -1; up = d.viewItems[up].parentItem)
        d.viewItems[up].total += static_cast<uint>(count);
    return true;
}

} // namespace

void OutlineView::layOutRows()
{
    auto& d = *static_cast<QTreeViewPrivate*>(QObjectPrivate::get(this));
    QAbstractItemModel* rows = model();
    // Qt's layout looks every row it lays out up in the model's table of
    // persistent indexes, and again in its set of open rows (making a
    // persistent index of it to do so): for a list of families, open, most
    // of its time. The open rows are read from the set once here instead.
    // Hidden rows, Qt's own spans, rows of one height and rows fetched as
    // they show are left to Qt's layout.
    if (!rows || !d.hiddenIndexes.isEmpty() || !d.spanningIndexes.isEmpty() || d.uniformRowHeights) {
        QTreeView::doItemsLayout();
        return;
    }
    const QModelIndex root = rootIndex();
    const OpenRows open(d, *rows, root);
    d.viewItems.clear();
    if (rows->hasChildren(root) && !layOutChildren(d, *rows, open, -1, root)) {
        QTreeView::doItemsLayout();
        return;
    }
    QAbstractItemView::doItemsLayout();
    header()->doItemsLayout();
}

void OutlineView::doItemsLayout()
{
    const bool rowsChanged = std::exchange(rowsChanged_, false);
    QHeaderView* header = this->header();
    // Qt's layout repaints the viewport, the header and both scroll bars whole
    // (it raises each scroll bar's box again, which repaints it). After rows
    // came, went or moved, only the rows that show otherwise are painted
    // again; the rest keeps what it shows.
    if (!rowsChanged || painted_.empty() || contextMenu_.row() || !isVisible() || !header) {
        changedValues_.clear();
        layOutRows();
        markSpannedRows();
        return;
    }
    const AreaLook area = AreaLook::of(*this);
    const HeaderLook headerLook = HeaderLook::of(*header);
    {
        HeldRepaints held{viewport(), header->viewport(), horizontalScrollBar()->parentWidget(),
                          verticalScrollBar()->parentWidget()};
        layOutRows();
        markSpannedRows();
    }
    if (!(AreaLook::of(*this) == area)) {
        // The parts moved or the rows scrolled: all of it is painted again.
        update();
        viewport()->update();
        header->viewport()->update();
    } else {
        if (!(HeaderLook::of(*header) == headerLook))
            header->viewport()->update();
        // The rows' looks are compared with the selection read once, as a paint reads it.
        if (selectionModel() && selectionModel()->model())
            paintSelection_ = selectionRuns();
        const QRegion stale = stalePaintedRows();
        paintSelection_.reset();
        if (!stale.isEmpty())
            viewport()->update(stale);
    }
    changedValues_.clear();
}

bool OutlineView::event(QEvent* event)
{
    if (event->type() != QEvent::MetaCall)
        return QTreeView::event(event);
    // After the scroll range changed Qt lays the scroll bars out again, on a
    // queued call, and raises both bars' boxes, which repaints both bars and
    // the frame under them whatever changed. A bar whose range changed
    // repaints itself; the boxes are painted again only when they moved.
    const AreaLook area = AreaLook::of(*this);
    bool handled = false;
    {
        HeldRepaints held{horizontalScrollBar()->parentWidget(), verticalScrollBar()->parentWidget()};
        handled = QTreeView::event(event);
    }
    if (!(AreaLook::of(*this) == area)) {
        update();
    }
    return handled;
}

void OutlineView::reset()
{
    rowsChanged_ = true;
    QTreeView::reset();
}

void OutlineView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    rowsChanged_ = true;
    QTreeView::rowsInserted(parent, start, end);
}

void OutlineView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    rowsChanged_ = true;
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void OutlineView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (replacingRows_)
        return;
    QTreeView::currentChanged(current, previous);
}

void OutlineView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // While rows wait for their layout, Qt leaves the changed values to the
    // layout's repaint.
    if (rowsChanged_ && topLeft.isValid() && bottomRight.isValid() && changedValues_.size() <= changedValuesHeld)
        changedValues_.emplace_back(topLeft.siblingAtColumn(0), bottomRight.siblingAtColumn(0));
    QTreeView::dataChanged(topLeft, bottomRight, roles);
}

void OutlineView::scrollContentsBy(int dx, int dy)
{
    // The rows painted move with the pixels by a height Qt may count in
    // rows: they are painted again at the next change of the rows.
    if (dy != 0)
        painted_.clear();
    QTreeView::scrollContentsBy(dx, dy);
}

void OutlineView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The tree's own handler lists every selected cell for assistive tools;
    // for a large change the view's plain repaint will do. Rows about to go
    // (told as deselected as the rows move as one) are neither placed nor
    // announced: the rows are laid out anew after, and every row painted
    // again; placing them now would lay out every row first.
    if (puttingBackSelection_)
        viewport()->update();
    else if (selected.size() > 64 || deselected.size() > 64)
        QAbstractItemView::selectionChanged(selected, deselected);
    else
        QTreeView::selectionChanged(selected, deselected);
    if (QAccessible::isActive() && !puttingBackSelection_)
        announceSelection(selected, deselected);
    // A large selection let go (a click after a select-all) leaves Qt's
    // table of the model's held indexes mostly empty, and so does a large
    // selection made: Qt holds far more indexes while it merges the ranges
    // than the selection keeps. The table is made to fit once the loop has
    // run, when the ranges let go, which hold indexes of their own, are gone,
    // so that the next change of the rows (a letter typed into the search)
    // does not pay for it.
    constexpr int changedRows = 256;
    int rows = 0;
    for (const QItemSelection* changed : {&selected, &deselected})
        for (const QItemSelectionRange& range : *changed)
            if (rows <= changedRows)
                rows += range.height();
    if (rows > changedRows) {
        QTimer::singleShot(0, this, [this] {
            if (auto* live = qobject_cast<LiveListModel*>(model()))
                live->fitHeldIndexes();
        });
    }
}

void OutlineView::announceSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The tree's own events (SelectionAdd, SelectionRemove) never reach the
    // desktop's accessibility bus; a Selection event on a cell does, as that
    // cell's "selected" state. Each changed row on screen says so through
    // its first cell, as the grid's cells do: a screen reader reads what is
    // in view, and a change of thousands of rows costs a screenful.
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(this);
    if (!tree || !model())
        return;
    const QRect shown = viewport()->rect();
    for (QModelIndex row = indexAt(QPoint(shown.left() + 1, shown.top())).siblingAtColumn(0); row.isValid();
         row = indexBelow(row)) {
        const QRect rect = visualRect(row);
        if (!rect.isValid() || rect.top() > shown.bottom())
            break;
        if (!selected.contains(row) && !deselected.contains(row))
            continue;
        // In the first column, at its edge: a font row's indent may leave
        // its cell no width of its own.
        const int x = header()->sectionSize(0) > 0 ? header()->sectionViewportPosition(0) + 1 : rect.center().x();
        const QPoint at = viewport()->mapToGlobal(QPoint(x, rect.center().y()));
        if (QAccessibleInterface* cell = tree->childAt(at.x(), at.y())) {
            QAccessibleEvent event(cell, QAccessible::Selection);
            QAccessible::updateAccessibility(&event);
        }
    }
}

bool OutlineView::viewportEvent(QEvent* event)
{
    // Views added to the rows (editors, index widgets) stay below the drag outline.
    if (event->type() == QEvent::ChildAdded)
        highlighter_.keepOverlayOnTop(*viewport());
    return QTreeView::viewportEvent(event);
}

bool OutlineView::canDragRows(const std::vector<QModelIndex>& rows, const QPoint& point,
                              Qt::KeyboardModifiers modifiers) const
{
    bool allSelected = !rows.empty();
    if (rows.size() <= 64) {
        allSelected = allSelected && std::all_of(rows.begin(), rows.end(),
                                                 [this](const QModelIndex& row) { return isRowSelected(row); });
    } else {
        // One read of the selection, not one walk of its ranges a row.
        const std::shared_ptr<const SelectionRuns> runs = selectionRuns();
        allSelected = std::all_of(rows.begin(), rows.end(), [this, &runs](const QModelIndex& row) {
            const std::optional<bool> selected = selectedIn(*runs, row.siblingAtColumn(0));
            return selected ? *selected : isRowSelected(row.siblingAtColumn(0));
        });
    }
    if (allSelected && !(modifiers & Qt::ControlModifier))
        return true;
    const QModelIndex under = indexAt(point);
    if (!under.isValid())
        return false;
    if (delegate_ && delegate_->isGroupRow(under.siblingAtColumn(0)))
        return true;
    if (const auto* hitTest = dynamic_cast<const CellContentHitTest*>(itemDelegateForIndex(under)))
        return hitTest->hitsContent(QTreeView::visualRect(under), under, point);
    return false;
}

void OutlineView::startDrag(Qt::DropActions supportedActions)
{
    std::vector<QModelIndex> dragged = selectedRows();
    if (!canDragRows(dragged, pressPoint_, modifiers_()))
        return;
    if (pressRow_.isValid())
        dragged = proposedSelection(pressRow_);
    highlighter_.attach(dragged, *this);
    QPointer<OutlineView> self(this);
    bool handled = false;
    if (delegate_)
        handled = delegate_->dragRows(*this, dragged, [self] {
            if (self)
                self->highlighter_.detach();
        });
    if (!handled)
        QTreeView::startDrag(supportedActions);
    if (self)
        highlighter_.detach();
}

} // namespace glyphora
