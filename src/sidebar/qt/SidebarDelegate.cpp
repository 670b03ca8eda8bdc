#include "sidebar/qt/SidebarDelegate.h"

#include "foundation/Preferences.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "sidebar/SidebarDrop.h"
#include "sidebar/SidebarMetrics.h"
#include "sidebar/qt/SidebarModel.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/tables/qt/GroupCellView.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/base/qt/WidgetStamp.h"

#include <QMenu>
#include <QPainter>

namespace glyphora {

SidebarDelegate::SidebarDelegate(QObject* parent)
    : QStyledItemDelegate(parent), sizeMode_(SidebarMetrics::sizeMode(Preferences::shared()))
{
}

SidebarDelegate::~SidebarDelegate() = default;

void SidebarDelegate::attach(SidebarOutlineView& outline)
{
    outline_ = &outline;
    sizeMode_ = outline.sizeMode();
    outline.setItemDelegate(this);
    outline.setOutlineDelegate(this);
    if (auto* model = outline.sidebarModel()) {
        // A screen reader reads a tag row as its cell shows it.
        model->shownTitle = [self = QPointer<SidebarDelegate>(this)](
                                const QModelIndex& index) -> std::optional<QString> {
            const TagCellView* cell = self ? self->existingTagCell(index) : nullptr;
            if (!cell || cell->state().title().empty())
                return std::nullopt;
            return QString::fromStdString(cell->state().title());
        };
        connect(model, &QAbstractItemModel::modelReset, this, [this] { forgetCells(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
            // Cells of rows that went away are made again if their rows return.
            auto* sidebar = outline_ ? outline_->sidebarModel() : nullptr;
            for (auto it = cells_.begin(); it != cells_.end();)
                it = sidebar && sidebar->indexOf(it->first).isValid() ? std::next(it) : cells_.erase(it);
        });
    }
}

void SidebarDelegate::forgetCells()
{
    cells_.clear();
}

std::shared_ptr<TagTree> SidebarDelegate::nodeOf(const QModelIndex& index) const
{
    const auto* model = qobject_cast<const SidebarModel*>(index.model());
    return model ? model->node(index) : nullptr;
}

TagCellView* SidebarDelegate::existingTagCell(const QModelIndex& index) const
{
    const auto node = nodeOf(index);
    if (!node)
        return nullptr;
    auto found = cells_.find(node.get());
    return found == cells_.end() ? nullptr : found->second.view.get();
}

std::vector<TagCellView*> SidebarDelegate::tagCells() const
{
    std::vector<TagCellView*> views;
    for (const auto& [node, cell] : cells_)
        views.push_back(cell.view.get());
    return views;
}

TagCellView* SidebarDelegate::tagCell(const QModelIndex& index)
{
    const auto node = nodeOf(index);
    if (!node || !node->tag())
        return nullptr;
    auto found = cells_.find(node.get());
    if (found != cells_.end())
        return found->second.view.get();

    QPointer<SidebarOutlineView> outline = outline_;
    std::weak_ptr<TagTree> weakNode = node;
    auto repaint = [outline, weakNode] {
        auto shown = weakNode.lock();
        auto* model = outline ? outline->sidebarModel() : nullptr;
        if (!shown || !model)
            return;
        const QModelIndex row = model->indexOf(shown.get());
        if (row.isValid())
            outline->viewport()->update(outline->visualRect(row));
    };
    auto view = std::make_unique<TagCellView>(std::move(repaint));
    TagCellView* made = view.get();
    cells_.emplace(node.get(), Cell{node, std::move(view)});
    made->setSize(SidebarMetrics::sizeClass(sizeMode_));
    configure(*made, *node->tag());
    return made;
}

void SidebarDelegate::configure(TagCellView& cell, const Tag& tag)
{
    const auto [selected, secondary] = isSelected ? isSelected(tag) : std::pair{false, false};
    const TagCellState::Highlight highlight = isHighlighted ? isHighlighted(tag) : TagCellState::Highlight::none;
    cell.state().performBatchUpdates([&](TagCellState& state) {
        state.setFontTag(tag);
        state.setAlternateFontTag(invertedTag(tag));
        state.setHighlight(highlight);
        if (selected)
            select(cell, TagCellState::State::selected(secondary ? TagCellState::Selection::secondary
                                                                 : TagCellState::Selection::primary));
        else
            clear(cell);
    });
}

void SidebarDelegate::select(TagCellView& cell, TagCellState::State state)
{
    TagCellState& cellState = cell.state();
    cellState.performBatchUpdates([&](TagCellState& batch) {
        batch.setState(state);
        if (!state.isSelection() || batch.selection() == TagCellState::Selection::none)
            return;
        const auto& tag = batch.fontTag();
        if (!tag)
            return;
        if (const auto& current = batch.container()) {
            const auto& provided = current->providingTags();
            if (std::find(provided.begin(), provided.end(), *tag) != provided.end())
                return;
        }
        if (getContainer)
            if (auto container = getContainer(*tag))
                batch.setContainer(std::move(container));
    });
}

void SidebarDelegate::clear(TagCellView& cell)
{
    cell.state().performBatchUpdates([](TagCellState& batch) {
        if (batch.container())
            batch.setContainer(nullptr);
        batch.setState(TagCellState::State::selected(TagCellState::Selection::none));
    });
}

int SidebarDelegate::rowHeight(const QModelIndex& index) const
{
    const auto node = nodeOf(index);
    if (node && node->type() == TagTree::NodeType::group)
        return int(SidebarMetrics::groupRowHeight);
    return int(SidebarMetrics::rowHeight(sizeMode_));
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {option.rect.width(), rowHeight(index)};
}

GroupCellView* SidebarDelegate::groupCell(const QModelIndex& index, const QSize& size,
                                          Qt::LayoutDirection direction) const
{
    const auto node = nodeOf(index);
    if (!node || node->type() != TagTree::NodeType::group)
        return nullptr;
    if (!groupCell_) {
        groupCell_ = std::make_unique<GroupCellView>();
        groupCell_->hide();
    }
    GroupCellView& cell = *groupCell_;
    // The group's own image, else the tag image the cell starts with.
    const ImageResource image =
        node->group()->image ? ImageResource{*node->group()->image} : ImageResource::hashtagTemplate;
    cell.button()->setImage(ImageResourceCache::shared().resource(image).base, true);
    cell.applySkin();
    cell.setLayoutDirection(direction);
    cell.resize(size);
    cell.layoutParts();
    return &cell;
}

QRect SidebarDelegate::groupButtonRect(const QModelIndex& index, const QRect& cell, Qt::LayoutDirection direction) const
{
    GroupCellView* group = groupCell(index, cell.size(), direction);
    return group ? group->button()->geometry().translated(cell.topLeft()) : QRect();
}

void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto node = nodeOf(index);
    if (!node)
        return;
    if (GroupCellView* group = groupCell(index, option.rect.size(), option.direction)) {
        stampWidget(*painter, *group, option.rect);
        return;
    }
    if (TagCellView* cell = const_cast<SidebarDelegate*>(this)->tagCell(index))
        cell->paint(*painter, option.rect, option.direction == Qt::RightToLeft);
}

// --- The outline's questions and reports

void SidebarDelegate::willExpand(const std::shared_ptr<TagTree>& item, bool children)
{
    if (onWillExpand)
        onWillExpand(item, children);
}

void SidebarDelegate::didCollapse(const std::shared_ptr<TagTree>& item, bool collapsed, bool children)
{
    if (onCollapsed)
        onCollapsed(item, collapsed, children);
}

QMenu* SidebarDelegate::contextMenu(int row, const std::set<int>& rows)
{
    return onShowContextMenu ? onShowContextMenu(row, rows) : nullptr;
}

void SidebarDelegate::didClickRow(SidebarOutlineView& outline, int row, const std::set<int>& selected,
                                  const std::set<int>& deselected, bool alternate)
{
    const int count = outline.numberOfRows();
    if (row < 0 || row >= count) {
        Support::logger().error({"Sidebar clicked row out of bounds", row, count});
        return;
    }
    // The click's result shows at once, before the selection's owner has heard of it.
    const QModelIndex index = outline.indexForRow(row);
    if (TagCellView* cell = existingTagCell(index)) {
        if (outline.selectionModel() && outline.selectionModel()->isSelected(index))
            select(*cell, TagCellState::State::selected(alternate ? TagCellState::Selection::secondary
                                                                  : TagCellState::Selection::primary));
        else
            clear(*cell);
    }
    // A row that was selected and stays so is reported as both deselected
    // and selected again.
    if (onReclickSelected && selected.count(row) && deselected.count(row) && outline.selectionModel() &&
        outline.selectionModel()->isSelected(index))
        onReclickSelected(row, alternate);
    if (selected.empty() && deselected.empty())
        return;
    if (onClickedRow)
        onClickedRow(row, selected, deselected, alternate);
}

void SidebarDelegate::didChangeSizeMode(SidebarOutlineView& outline, std::int64_t sizeMode)
{
    sizeMode_ = sizeMode;
    if (outline.numberOfRows() == 0)
        return;
    const int sizeClass = SidebarMetrics::sizeClass(sizeMode);
    for (const auto& [node, cell] : cells_)
        cell.view->setSize(sizeClass);
    // Every row's height changed.
    outline.doItemsLayout();
}

void SidebarDelegate::rowDidSelect(SidebarOutlineView&, const QModelIndex& row, bool isDropTarget)
{
    TagCellView* cell = tagCell(row);
    if (!cell)
        return;
    if (!isDropTarget) {
        TagCellState::Selection selection = cell->state().selection();
        if (isAlternateEvent_)
            selection = *isAlternateEvent_ ? TagCellState::Selection::secondary : TagCellState::Selection::primary;
        select(*cell, TagCellState::State::selected(selection));
        return;
    }
    TagCellState::Dragging dragging = TagCellState::Dragging::adding;
    if (dragOperation & DragOperations::deleteOperation)
        dragging = TagCellState::Dragging::removing;
    else if (dragOperation & DragOperations::copy)
        dragging = TagCellState::Dragging::adding;
    else if (dragOperation & DragOperations::move)
        dragging = TagCellState::Dragging::nesting;
    else
        Support::logger().warning({"unexpected", dragOperation});
    cell->state().setState(TagCellState::State::dragging(dragging));
}

void SidebarDelegate::rowDidDeselect(SidebarOutlineView&, const QModelIndex& row)
{
    if (TagCellView* cell = existingTagCell(row))
        clear(*cell);
}

bool SidebarDelegate::hitsContent(const SidebarOutlineView& outline, const QModelIndex& row, const QPoint& point) const
{
    TagCellView* cell = existingTagCell(row);
    if (!cell)
        return false;
    return cell->hitsContent(outline.cellRect(row), point.x(), outline.layoutDirection() == Qt::RightToLeft);
}

bool SidebarDelegate::handleCellPress(SidebarOutlineView& outline, const QModelIndex& row, const QPoint& point)
{
    const QRect button = groupButtonRect(row, outline.cellRect(row), outline.layoutDirection());
    if (!button.contains(point))
        return false;
    // The group's button opens the menu of empty space under itself.
    if (QMenu* menu = contextMenu(outline.rowForIndex(row), {})) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(outline.viewport()->mapToGlobal(QPoint(button.left(), button.bottom() + 1)));
    }
    return true;
}

} // namespace glyphora
