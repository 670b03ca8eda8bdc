#pragma once
// The sidebar outline's delegate: it paints the group rows (the kit's group
// cell: the group's button between two hairlines) and the tag rows (through
// one TagCellView per tag row), gives the rows their heights by the
// size mode, and shows on each tag row its selection (primary, or secondary
// for an inverse), its highlight, the feedback of a drop over it and, on
// selected rows only, the font count of its live container. It keeps no
// sidebar state: the selection, the highlights and the containers come from
// the closures its owner installs; until then nothing is selected.
//
// Main thread only.

#include "library/Container.h"
#include "library/TagTree.h"
#include "sidebar/TagCellState.h"
#include "sidebar/qt/SidebarOutlineView.h"
#include "sidebar/qt/TagCellView.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

namespace glyphora {

class GroupCellView;

class SidebarDelegate final : public QStyledItemDelegate, public SidebarOutlineViewDelegate {
    Q_OBJECT

public:
    using Rows = std::set<int>;

    explicit SidebarDelegate(QObject* parent = nullptr);
    ~SidebarDelegate() override;

    // Becomes the outline's item delegate and outline delegate.
    void attach(SidebarOutlineView& outline);
    SidebarOutlineView* outline() const { return outline_; }

    // --- What the owner installs
    // A click that changed the selection: the row, the rows added and removed, Alt.
    std::function<void(int, const Rows&, const Rows&, bool)> onClickedRow;
    // A click on a row that was selected already and stays so, and whether
    // it was an Alt-click.
    std::function<void(int, bool)> onReclickSelected;
    // The context menu of a row acting on rows; none for no menu.
    std::function<QMenu*(int, const Rows&)> onShowContextMenu;
    std::function<void(const std::shared_ptr<TagTree>&, bool)> onWillExpand;
    // The item (the root for none), whether now collapsed, whether children too.
    std::function<void(const std::shared_ptr<TagTree>&, bool, bool)> onCollapsed;
    // Selected, and selected as the inverse.
    std::function<std::pair<bool, bool>(const Tag&)> isSelected;
    std::function<TagCellState::Highlight(const Tag&)> isHighlighted;
    std::function<std::shared_ptr<Container>(const Tag&)> getContainer;

    // Whether Alt is held during the click the outline handles; none otherwise.
    const std::optional<bool>& isAlternateEvent() const { return isAlternateEvent_; }
    // The operation of the drag over the outline; none when there is none.
    DragOperation dragOperation = DragOperations::none;

    // The cell of a tag row, made and filled on first use; null for groups.
    TagCellView* tagCell(const QModelIndex& index);
    // The cell when the row has one already.
    TagCellView* existingTagCell(const QModelIndex& index) const;
    // Every cell made so far.
    std::vector<TagCellView*> tagCells() const;
    // Fills a cell for its row again (tag, inverse, highlight, selection).
    void configure(TagCellView& cell, const Tag& tag);
    // Sets a cell's state; a selected state makes sure the cell has the
    // container of its tag (kept when it already provides the tag).
    void select(TagCellView& cell, TagCellState::State state);
    // No container, no selection, no drop feedback.
    void clear(TagCellView& cell);

    // The cell of a group row, set up for the group and a cell of `size`; it
    // is never shown, only drawn into the row. Null for other rows.
    GroupCellView* groupCell(const QModelIndex& index, const QSize& size, Qt::LayoutDirection direction) const;
    // The button of a group row's cell (its image), in the outline's viewport.
    QRect groupButtonRect(const QModelIndex& index, const QRect& cell, Qt::LayoutDirection direction) const;
    // Row heights in the size mode in force.
    int rowHeight(const QModelIndex& index) const;

    // --- QStyledItemDelegate
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // --- SidebarOutlineViewDelegate
    void setAlternateEvent(std::optional<bool> alternate) override { isAlternateEvent_ = alternate; }
    void willExpand(const std::shared_ptr<TagTree>& item, bool children) override;
    void didCollapse(const std::shared_ptr<TagTree>& item, bool collapsed, bool children) override;
    QMenu* contextMenu(int row, const std::set<int>& rows) override;
    void didClickRow(SidebarOutlineView& outline, int row, const std::set<int>& selected,
                     const std::set<int>& deselected, bool alternate) override;
    void didChangeSizeMode(SidebarOutlineView& outline, std::int64_t sizeMode) override;
    void rowDidSelect(SidebarOutlineView& outline, const QModelIndex& row, bool isDropTarget) override;
    void rowDidDeselect(SidebarOutlineView& outline, const QModelIndex& row) override;
    bool hitsContent(const SidebarOutlineView& outline, const QModelIndex& row, const QPoint& point) const override;
    bool handleCellPress(SidebarOutlineView& outline, const QModelIndex& row, const QPoint& point) override;

private:
    std::shared_ptr<TagTree> nodeOf(const QModelIndex& index) const;
    void forgetCells();

    QPointer<SidebarOutlineView> outline_;
    std::optional<bool> isAlternateEvent_;
    std::int64_t sizeMode_;
    struct Cell {
        // Keeps the node, and so the key, alive as long as the cell.
        std::shared_ptr<TagTree> node;
        std::unique_ptr<TagCellView> view;
    };
    mutable std::unordered_map<const TagTree*, Cell> cells_;
    mutable std::unique_ptr<GroupCellView> groupCell_;
};

} // namespace glyphora
