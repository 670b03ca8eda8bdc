#include "sidebar/qt/SidebarOutlineView.h"

#include "ui/theme/qt/FocusRing.h"

#include "foundation/Preferences.h"
#include "base/dispatch/DispatchQueue.h"
#include "sidebar/SidebarClick.h"
#include "sidebar/SidebarIcons.h"
#include "sidebar/SidebarMetrics.h"
#include "sidebar/qt/SidebarModel.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/menus/qt/ContextMenuKeys.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "ui/base/qt/QtConversions.h"
#include "sidebar/TagCellState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace glyphora {

namespace {

// The width the disclosure triangle's frame takes.
constexpr int triangleWidth = 12;

QRectF toQRectF(const Rect& rect)
{
    return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

Qt::DropAction qtAction(DragOperation operation, const QDropEvent& event)
{
    // Qt knows no "delete": detaching a tag takes the move action on the way.
    const Qt::DropAction wanted = operation == DragOperations::copy ? Qt::CopyAction : Qt::MoveAction;
    return (event.possibleActions() & wanted) ? wanted : event.proposedAction();
}

} // namespace

struct SidebarOutlineView::Press {
    std::set<int> before;
    int row = -1;
    Qt::KeyboardModifiers modifiers;
    QPoint point;
    bool repeated = false;
    bool dragged = false;
};

SidebarOutlineView::SidebarOutlineView(QWidget* parent)
    : QTreeView(parent),
      hasActiveWindow_([] { return QApplication::activeWindow() != nullptr; }),
      modifiers_([] { return QGuiApplication::queryKeyboardModifiers(); }),
      highlighter_(0, std::make_shared<TableHighlightDecorator::HighlightDrawer>(SidebarMetrics::rowCornerRadius, 1.0))
{
    setObjectName(QStringLiteral("sidebarOutline"));
    // A click on a row focuses the outline, so that the arrow keys move in it
    // next; Tab reaches it first of the window's panes.
    setFocusPolicy(Qt::StrongFocus);
    setHeaderHidden(true);
    setIndentation(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    header()->setStretchLastSection(true);

    Preferences& prefs = Preferences::shared();
    sizeMode_ = SidebarMetrics::sizeMode(prefs);
    // Preferences notify on the writing thread: the outline hears of it on the main queue.
    QPointer<SidebarOutlineView> self(this);
    sizeModeSubscription_ = prefs.notifier(Preferences::sidebarSizeMode()).subscribe([self](const Void&) {
        DispatchQueue::main().async([self] {
            if (self)
                self->sizeModeChanged();
        });
    });
}

SidebarOutlineView::~SidebarOutlineView() = default;

void SidebarOutlineView::setModel(QAbstractItemModel* model)
{
    if (auto* old = sidebarModel())
        disconnect(old, nullptr, this, nullptr);
    auto* sidebar = qobject_cast<SidebarModel*>(model);
    QTreeView::setModel(sidebar);
    if (sidebar)
        connect(sidebar, &SidebarModel::dropHighlightChanged, this, [this] { dropHighlightChanged(); });
}

SidebarModel* SidebarOutlineView::sidebarModel() const
{
    return qobject_cast<SidebarModel*>(model());
}

void SidebarOutlineView::sizeModeChanged()
{
    sizeMode_ = SidebarMetrics::sizeMode(Preferences::shared());
    if (delegate_)
        delegate_->didChangeSizeMode(*this, sizeMode_);
}

// --- Rows

std::vector<QModelIndex> SidebarOutlineView::visibleRows() const
{
    std::vector<QModelIndex> rows;
    if (!model())
        return rows;
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index))
        rows.push_back(index);
    return rows;
}

int SidebarOutlineView::numberOfRows() const
{
    return int(visibleRows().size());
}

QModelIndex SidebarOutlineView::indexForRow(int row) const
{
    const auto rows = visibleRows();
    return row >= 0 && row < int(rows.size()) ? rows[row] : QModelIndex();
}

int SidebarOutlineView::rowForIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    const auto rows = visibleRows();
    const auto found = std::find(rows.begin(), rows.end(), index.siblingAtColumn(0));
    return found == rows.end() ? -1 : int(found - rows.begin());
}

int SidebarOutlineView::rowAt(const QPoint& point) const
{
    return rowForIndex(indexAt(point));
}

std::set<int> SidebarOutlineView::selectedRowNumbers() const
{
    std::set<int> selected;
    if (!selectionModel())
        return selected;
    const auto rows = visibleRows();
    for (int row = 0; row < int(rows.size()); ++row)
        if (selectionModel()->isSelected(rows[row]))
            selected.insert(row);
    return selected;
}

void SidebarOutlineView::selectRowNumbers(const std::set<int>& rows)
{
    if (!selectionModel())
        return;
    const auto shown = visibleRows();
    QItemSelection selection;
    for (int row : rows)
        if (row >= 0 && row < int(shown.size()) && (model()->flags(shown[row]) & Qt::ItemIsSelectable))
            selection.select(shown[row], shown[row]);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int SidebarOutlineView::levelOf(const QModelIndex& index) const
{
    int level = 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++level;
    return level;
}

bool SidebarOutlineView::isGroup(const QModelIndex& index) const
{
    return index.isValid() &&
           index.data(SidebarModel::nodeTypeRole).toInt() == static_cast<int>(TagTree::NodeType::group);
}

void SidebarOutlineView::expandItem(const QModelIndex& index, bool children)
{
    auto* sidebar = sidebarModel();
    const auto node = sidebar ? sidebar->node(index) : nullptr;
    if (!node)
        return;
    QPersistentModelIndex item(index);
    ++hookedChanges_;
    if (delegate_)
        delegate_->willExpand(node, children);
    // The delegate may have made the item's rows again.
    if (item.isValid()) {
        // With its children: every row below that has rows of its own opens
        // too; a row with none stays closed, so that it shows closed when
        // its folders are listed later.
        std::function<void(const QModelIndex&)> expandAll = [&](const QModelIndex& parent) {
            expand(parent);
            if (!children)
                return;
            for (int row = 0; row < model()->rowCount(parent); ++row) {
                const QModelIndex child = model()->index(row, 0, parent);
                if (model()->hasChildren(child))
                    expandAll(child);
            }
        };
        expandAll(item);
    }
    --hookedChanges_;
    if (item.isValid() && delegate_)
        delegate_->didCollapse(node, false, children);
}

void SidebarOutlineView::collapseItem(const QModelIndex& index, bool children)
{
    auto* sidebar = sidebarModel();
    const auto node = sidebar ? sidebar->node(index) : nullptr;
    if (!node)
        return;
    ++hookedChanges_;
    if (children) {
        std::function<void(const QModelIndex&)> collapseAll = [&](const QModelIndex& parent) {
            for (int row = 0; row < model()->rowCount(parent); ++row)
                collapseAll(model()->index(row, 0, parent));
            collapse(parent);
        };
        collapseAll(index);
    } else {
        collapse(index);
    }
    --hookedChanges_;
    if (delegate_)
        delegate_->didCollapse(node, true, children);
}

// --- Geometry

QRect SidebarOutlineView::cellRect(const QModelIndex& index) const
{
    const QRect row = visualRect(index);
    if (!row.isValid())
        return {};
    const Rect rowRect{{0, double(row.y())}, {double(viewport()->width()), double(row.height())}};
    return toQRectF(SidebarMetrics::cellFrame(rowRect, levelOf(index), layoutDirection() == Qt::RightToLeft))
        .toAlignedRect();
}

QRect SidebarOutlineView::disclosureRect(const QModelIndex& index) const
{
    if (!index.isValid() || isGroup(index) || !model()->hasChildren(index))
        return {};
    const QRect row = visualRect(index);
    const Rect rowRect{{0, double(row.y())}, {double(viewport()->width()), double(row.height())}};
    const Rect frame = SidebarMetrics::disclosureFrame(rowRect, levelOf(index), triangleWidth,
                                                       layoutDirection() == Qt::RightToLeft);
    return toQRectF(frame).toAlignedRect();
}

// --- Clicks

QItemSelectionModel::SelectionFlags SidebarOutlineView::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const
{
    const auto command = QTreeView::selectionCommand(index, event);
    // A release that would reduce a multiple selection is left to mouseReleaseEvent.
    if (event && event->type() == QEvent::MouseButtonRelease && index.isValid() &&
        (command & QItemSelectionModel::Clear))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void SidebarOutlineView::mousePressEvent(QMouseEvent* event)
{
    press_.reset();
    if (!hasActiveWindow_()) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier)) {
        showContextMenu(rowForIndex(index), event->globalPosition().toPoint(), event->modifiers());
        return;
    }
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    if (disclosureRect(index).contains(point)) {
        const bool children = event->modifiers() & Qt::AltModifier;
        if (isExpanded(index))
            collapseItem(index, children);
        else
            expandItem(index, children);
        return;
    }
    if (delegate_ && delegate_->handleCellPress(*this, index, point))
        return;
    press_ = std::make_unique<Press>(Press{selectedRowNumbers(), rowForIndex(index), event->modifiers(), point});
    // A press soon after one on the same row is the second click of a
    // double click, however the platform delivers it.
    press_->repeated = press_->row == lastPressRow_ &&
                       event->timestamp() - lastPressTime_ <= quint64(QApplication::doubleClickInterval());
    lastPressRow_ = press_->row;
    lastPressTime_ = event->timestamp();
    if (delegate_)
        delegate_->setAlternateEvent(bool(event->modifiers() & Qt::AltModifier));
    QTreeView::mousePressEvent(event);
}

void SidebarOutlineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    press_.reset();
    if (!hasActiveWindow_()) {
        event->ignore();
        return;
    }
    // The second click of a double click is no click of its own.
    QTreeView::mouseDoubleClickEvent(event);
    // The base class may have handled it as a press of its own; either way
    // the release that follows reports nothing.
    press_ = std::make_unique<Press>();
    press_->repeated = true;
}

void SidebarOutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    std::unique_ptr<Press> press = std::move(press_);
    if (!press)
        return;
    if (press->repeated || press->dragged || event->button() != Qt::LeftButton) {
        if (delegate_)
            delegate_->setAlternateEvent(std::nullopt);
        return;
    }
    const int releaseRow = rowAt(event->position().toPoint());
    const bool extending = press->modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
    if (!extending) {
        if (releaseRow == press->row) {
            if (!canDoubleClickMultiSelection_ && press->before.size() >= 2 && press->before.count(press->row))
                selectRowNumbers({press->row});
        } else if (releaseRow >= 0) {
            // Pressed on one row and released on another: the rows between
            // are selected, as a drag over them selects them.
            std::set<int> range;
            for (int row = std::min(press->row, releaseRow); row <= std::max(press->row, releaseRow); ++row)
                range.insert(row);
            selectRowNumbers(range);
        }
    }
    const SidebarClick click = SidebarClick::between(press->before, selectedRowNumbers(), press->row, releaseRow);
    const bool alternate = press->modifiers & Qt::AltModifier;
    if (delegate_) {
        delegate_->didClickRow(*this, press->row, click.selected, click.deselected, alternate);
        delegate_->setAlternateEvent(std::nullopt);
    }
}

// --- Context menus

std::set<int> SidebarOutlineView::contextRows(int row, Qt::KeyboardModifiers modifiers) const
{
    if (row < 0)
        return {};
    if (modifiers & Qt::ControlModifier)
        return {row};
    const std::set<int> selected = selectedRowNumbers();
    if (selected.count(row))
        return selected;
    return {row};
}

void SidebarOutlineView::showContextMenu(int row, const QPoint& globalPosition, Qt::KeyboardModifiers modifiers)
{
    const std::set<int> rows = contextRows(row, modifiers);
    contextRows_.clear();
    for (int target : rows)
        if (!isGroup(indexForRow(target)))
            contextRows_.push_back(target);
    if (!delegate_)
        return;
    QMenu* menu = delegate_->contextMenu(row, rows);
    if (!menu)
        return;
    if (contextMenu_ && contextMenu_ != menu)
        contextMenu_->close();
    contextMenu_ = menu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> port = viewport();
    connect(menu, &QMenu::aboutToHide, this, [port] {
        if (port)
            port->update();
    });
    menu->popup(globalPosition);
    viewport()->update();
}

void SidebarOutlineView::keyPressEvent(QKeyEvent* event)
{
    const int current = rowForIndex(currentIndex());
    if (isContextMenuKey(*event)) {
        event->accept();
        showKeyboardContextMenu();
        return;
    }
    const auto held = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && held == Qt::NoModifier) {
        // The current row alone, as a click on it chooses it.
        event->accept();
        if (current < 0)
            return;
        const std::set<int> before = selectedRowNumbers();
        selectRowNumbers({current});
        const SidebarClick click = SidebarClick::between(before, selectedRowNumbers(), current, current);
        if (delegate_)
            delegate_->didClickRow(*this, current, click.selected, click.deselected, false);
        return;
    }
    // The keys that move the current row choose what they select, as a
    // click does: the overview follows the sidebar.
    const std::set<int> before = selectedRowNumbers();
    QTreeView::keyPressEvent(event);
    const std::set<int> after = selectedRowNumbers();
    const int reached = rowForIndex(currentIndex());
    if (after != before && reached >= 0 && delegate_) {
        const SidebarClick click = SidebarClick::between(before, after, reached, reached);
        delegate_->didClickRow(*this, reached, click.selected, click.deselected, false);
    }
}

void SidebarOutlineView::showKeyboardContextMenu()
{
    const QModelIndex index = currentIndex();
    const int row = rowForIndex(index);
    if (row < 0)
        return;
    const QRect rect = visualRect(index);
    showContextMenu(row, viewport()->mapToGlobal(rect.center()), Qt::NoModifier);
}

void SidebarOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (!hasActiveWindow_())
        return;
    if (event->reason() == QContextMenuEvent::Keyboard) {
        showKeyboardContextMenu();
        return;
    }
    showContextMenu(rowAt(event->pos()), event->globalPos(), event->modifiers());
}

// --- Drags of rows

bool SidebarOutlineView::canDragRows(const std::vector<QModelIndex>& rows, const QPoint& point,
                                     Qt::KeyboardModifiers modifiers) const
{
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const bool allSelected =
        !rows.empty() && selectionModel() &&
        std::all_of(rows.begin(), rows.end(), [this](const QModelIndex& row) { return selectionModel()->isSelected(row); });
    if (allSelected)
        return true;
    const QModelIndex under = indexAt(point);
    if (!under.isValid() || !delegate_)
        return false;
    return delegate_->hitsContent(*this, under, point);
}

void SidebarOutlineView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    const std::vector<QModelIndex> rows(selected.begin(), selected.end());
    const QPoint point = press_ ? press_->point : viewport()->mapFromGlobal(QCursor::pos());
    if (!canDragRows(rows, point, modifiers_()))
        return;
    auto* sidebar = sidebarModel();
    QModelIndexList draggable;
    std::vector<Tag> tags;
    int leader = 0;
    for (const QModelIndex& row : rows) {
        const auto node = sidebar ? sidebar->node(row) : nullptr;
        if (!node || !node->tag() || !(model()->flags(row) & Qt::ItemIsDragEnabled))
            continue;
        if (press_ && rowForIndex(row) == press_->row)
            leader = int(tags.size());
        draggable.push_back(row);
        tags.push_back(*node->tag());
    }
    QMimeData* data = draggable.isEmpty() ? nullptr : model()->mimeData(draggable);
    if (!data)
        return;
    if (press_)
        press_->dragged = true;
    QPointer<SidebarOutlineView> self(this);
    isDragging_ = true;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    QPoint hotSpot;
    drag->setPixmap(dragImage(tags, leader, hotSpot));
    drag->setHotSpot(hotSpot);
    drag->exec(supportedActions, Qt::MoveAction);
    if (self) {
        isDragging_ = false;
        if (delegate_ && press_)
            delegate_->setAlternateEvent(std::nullopt);
    }
}

QPixmap SidebarOutlineView::dragImage(const std::vector<Tag>& tags, int leader, QPoint& hotSpot) const
{
    const int rowHeight = int(SidebarMetrics::baseRowHeight);
    const QFont font = this->font();
    const QFontMetrics metrics(font);
    constexpr int leading = int(TagCellState::leadingWithIcon);
    int width = 0;
    for (const Tag& tag : tags)
        width = std::max(width, leading + metrics.horizontalAdvance(toQString(tag.displayName())) + 4);
    const qreal ratio = devicePixelRatioF();
    QPixmap image(QSize(std::max(width, 1), std::max(1, int(tags.size()) * rowHeight)) * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const QColor tint = toQColor(Theme::current().ActionPressed);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(tint);
    for (int i = 0; i < int(tags.size()); ++i) {
        const QRect row(0, i * rowHeight, width, rowHeight);
        const ImageResource icon =
            SidebarIcons::tagIcon(tags[i], true, true).value_or(ImageResource{"hashtagTemplate"});
        const QImage picture = ImageResourceCache::shared().image(icon, tint);
        if (!picture.isNull()) {
            const QSizeF size = picture.deviceIndependentSize();
            painter.drawImage(QRectF(QPointF(TagCellState::iconCenterX - size.width() / 2,
                                             row.center().y() - size.height() / 2),
                                     size),
                              picture);
        }
        painter.drawText(row.adjusted(leading, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter),
                         toQString(tags[i].displayName()));
    }
    // The leader's row sits under the pointer; the others one row height
    // apart above and below it.
    hotSpot = QPoint(int(TagCellState::iconCenterX), std::clamp(leader, 0, int(tags.size()) - 1) * rowHeight +
                                                         rowHeight / 2);
    return image;
}

// --- Drops

std::pair<QModelIndex, int> SidebarOutlineView::dropPlace(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return {QModelIndex(), -1};
    const QRect rect = visualRect(index);
    const int margin = std::clamp(int(rect.height() / 5.5), 2, 12);
    if (point.y() - rect.top() < margin)
        return {index.parent(), index.row()};
    if (rect.bottom() - point.y() < margin) {
        if (isExpanded(index) && model()->hasChildren(index))
            return {index, 0};
        return {index.parent(), index.row() + 1};
    }
    return {index, -1};
}

DragOperation SidebarOutlineView::validate(QDropEvent& event)
{
    auto* sidebar = sidebarModel();
    if (!sidebar || !allowsInternalDrop(event)) {
        if (sidebar)
            sidebar->clearDropHighlight();
        event.ignore();
        return DragOperations::none;
    }
    const SidebarDragData drag = SidebarDragData::read(event.mimeData(), event.source(), modifiers_());
    const auto [item, childIndex] = dropPlace(event.position().toPoint());
    const DragOperation operation = sidebar->validateDrop(drag, item, childIndex).operation;
    if (operation == DragOperations::none) {
        event.ignore();
    } else {
        event.setDropAction(qtAction(operation, event));
        event.accept();
    }
    return operation;
}

void SidebarOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    // A source of the program that refuses internal drops is refused
    // outright, and nobody hears of it.
    if (!allowsInternalDrop(*event)) {
        event->ignore();
        return;
    }
    if (onDragEntered)
        onDragEntered(SidebarDragData::read(event->mimeData(), event->source(), modifiers_()));
    validate(*event);
    // The drag stays followed even where it cannot drop now.
    event->accept();
}

void SidebarOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    validate(*event);
}

void SidebarOutlineView::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (auto* sidebar = sidebarModel())
        sidebar->clearDropHighlight();
    if (onDragExited)
        onDragExited();
    event->accept();
}

void SidebarOutlineView::dropEvent(QDropEvent* event)
{
    auto* sidebar = sidebarModel();
    const SidebarDragData drag = SidebarDragData::read(event->mimeData(), event->source(), modifiers_());
    bool performed = false;
    if (sidebar && allowsInternalDrop(*event)) {
        const auto [item, childIndex] = dropPlace(event->position().toPoint());
        const DragOperation operation = sidebar->validateDrop(drag, item, childIndex).operation;
        performed = operation != DragOperations::none && sidebar->acceptDrop(drag, item, childIndex);
        if (performed)
            event->setDropAction(qtAction(operation, *event));
        sidebar->clearDropHighlight();
    }
    if (performed)
        event->accept();
    else
        event->ignore();
    if (onDragEnded)
        onDragEnded(drag);
}

bool SidebarOutlineView::isDropTargetRow(const QModelIndex& index) const
{
    return dropTargetRow_.isValid() && dropTargetRow_ == index.siblingAtColumn(0);
}

void SidebarOutlineView::dropHighlightChanged()
{
    auto* sidebar = sidebarModel();
    QPersistentModelIndex target;
    if (sidebar && sidebar->dropHighlight() && sidebar->dropHighlight()->childIndex == -1)
        target = sidebar->dropHighlight()->item;
    const QPersistentModelIndex old = dropTargetRow_;
    dropTargetRow_ = target;
    if (delegate_ && old.isValid() && old != target) {
        if (selectionModel() && selectionModel()->isSelected(old))
            delegate_->rowDidSelect(*this, old, false);
        else
            delegate_->rowDidDeselect(*this, old);
    }
    // Also for the same row: the operation shown on it may have changed.
    if (delegate_ && target.isValid())
        delegate_->rowDidSelect(*this, target, true);
    viewport()->update();
}

void SidebarOutlineView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    if (!delegate_)
        return;
    for (const QModelIndex& index : selected.indexes())
        delegate_->rowDidSelect(*this, index, isDropTargetRow(index));
    for (const QModelIndex& index : deselected.indexes()) {
        if (isDropTargetRow(index))
            delegate_->rowDidSelect(*this, index, true);
        else
            delegate_->rowDidDeselect(*this, index);
    }
}

// --- Painting

void SidebarOutlineView::drawBranches(QPainter*, const QRect&, const QModelIndex&) const
{
    // Disclosure triangles are drawn with the row.
}

void SidebarOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const Theme& theme = Theme::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected || isDropTargetRow(index)) {
        const Rect row{{0, double(option.rect.y())}, {double(viewport()->width()), double(option.rect.height())}};
        QPainterPath path;
        path.addRoundedRect(toQRectF(SidebarMetrics::selectionFrame(row)), SidebarMetrics::rowCornerRadius,
                            SidebarMetrics::rowCornerRadius);
        painter->fillPath(path, toQColor(theme.SidebarActiveBase));
        // The light fill alone hardly shows: a selected row is also ringed in
        // the theme's selection colour, which stands out in every theme.
        if (selected) {
            constexpr double ring = 1.5;
            const QRectF frame = toQRectF(SidebarMetrics::selectionFrame(row));
            painter->setPen(QPen(toQColor(theme.Selection), ring));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(frame.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2),
                                     SidebarMetrics::rowCornerRadius - ring / 2,
                                     SidebarMetrics::rowCornerRadius - ring / 2);
        }
    }
    const QRect triangle = disclosureRect(index);
    if (!triangle.isEmpty()) {
        const ImageResource& arrow = isExpanded(index) ? SidebarIcons::arrowDown()
                                     : rightToLeft      ? SidebarIcons::arrowLeft()
                                                        : SidebarIcons::arrowRight();
        const QImage image = ImageResourceCache::shared().image(
            arrow, toQColor(selected ? theme.SidebarActive : theme.SidebarLabel));
        if (!image.isNull()) {
            const QSizeF size = image.deviceIndependentSize();
            const QPointF origin(triangle.center().x() + 1 - size.width() / 2,
                                 triangle.top() - 1 + (triangle.height() - size.height()) / 2);
            painter->drawImage(QRectF(origin, size), image);
        }
    }
    painter->restore();
    QStyleOptionViewItem cell = option;
    cell.rect = cellRect(index);
    cell.state &= ~QStyle::State_Selected;
    itemDelegateForIndex(index)->paint(painter, cell, index);
    // The row the keys act on, while the sidebar has the keyboard focus.
    if (hasFocus() && index == currentIndex()) {
        const Rect row{{0, double(option.rect.y())}, {double(viewport()->width()), double(option.rect.height())}};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        focusring::paint(*painter, toQRectF(SidebarMetrics::selectionFrame(row)), SidebarMetrics::rowCornerRadius,
                         focusring::backgroundOf(*viewport()));
        painter->restore();
    }
}

void SidebarOutlineView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    if (contextMenu_ && contextMenu_->isVisible()) {
        for (int row : contextRows_) {
            const QRect rect = visualRect(indexForRow(row));
            if (!rect.isValid())
                continue;
            const Rect full{{0, double(rect.y())}, {double(viewport()->width()), double(rect.height())}};
            highlighter_.drawer()->drawRow(painter, toQRectF(SidebarMetrics::selectionFrame(full)), false, false);
        }
    }
    auto* sidebar = sidebarModel();
    if (!sidebar || !sidebar->dropHighlight())
        return;
    const SidebarModel::DropPlace& place = *sidebar->dropHighlight();
    const QColor colour = toQColor(Theme::current().Highlight);
    if (place.isWholeOutline()) {
        painter.setPen(QPen(colour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(2, 2, -2, -2), SidebarMetrics::rowCornerRadius,
                                SidebarMetrics::rowCornerRadius);
    } else if (place.childIndex >= 0) {
        // A line where the dropped rows would go: above the child at the
        // index, or under the parent's last shown row.
        const QModelIndex parent = place.item;
        const int count = model()->rowCount(parent);
        int y = 0;
        if (place.childIndex < count && (!parent.isValid() || isExpanded(parent)))
            y = visualRect(model()->index(place.childIndex, 0, parent)).top();
        else if (parent.isValid())
            y = visualRect(parent).bottom();
        const Rect line = SidebarMetrics::selectionFrame({{0, double(y - 1)}, {double(viewport()->width()), 4}});
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(toQRectF(line), 1, 1);
    }
}

} // namespace glyphora
