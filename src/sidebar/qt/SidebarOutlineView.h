#pragma once
// The outline of the main window's sidebar: the groups and tag rows of a
// SidebarModel, painted by its delegate. Against a plain QTreeView it
// - takes the keyboard focus on a click and from Tab (the arrow keys then
//   move the selection), and ignores clicks while none of the program's
//   windows is active and clicks below the last row;
// - reports every single click to its delegate with the rows the click added
//   to and removed from the selection and whether Alt was held, and tells
//   the delegate about Alt while the click is handled;
// - reports every expansion and collapse it performs;
// - asks its delegate for the context menu of a row (right click, or Meta
//   with a left click: Ctrl already adds to the selection) and outlines the
//   rows the menu acts on, groups excepted;
// - lays out cells and disclosure triangles with its own padding and draws
//   each row's rounded selection itself, and gives groups no triangle;
// - refuses drags with Shift or Ctrl and drags from the empty part of an
//   unselected row;
// - decides drops through its model, refusing drags of the program's own
//   sources that refuse internal drops, and highlights where a drop lands;
// - follows the preference of the sidebar's size mode.
//
// Rows are numbered as the outline shows them, top to bottom, counting only
// visible rows. Main thread only.

#include "library/TagTree.h"
#include "sidebar/qt/SidebarDragData.h"
#include "ui/tables/qt/TableHighlightDecorator.h"

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QMenu;

namespace glyphora {

class SidebarModel;
class SidebarOutlineView;

// What the outline tells and asks its delegate (the sidebar delegate). The
// delegate outlives the outline's use of it.
class SidebarOutlineViewDelegate {
public:
    virtual ~SidebarOutlineViewDelegate() = default;
    // Whether Alt is held during the click being handled; none otherwise.
    virtual void setAlternateEvent(std::optional<bool> alternate) = 0;
    virtual void willExpand(const std::shared_ptr<TagTree>& item, bool children) = 0;
    // After a collapse (true) or an expansion (false).
    virtual void didCollapse(const std::shared_ptr<TagTree>& item, bool collapsed, bool children) = 0;
    // The context menu of a row (-1 for empty space) acting on `rows`; none for no menu.
    virtual QMenu* contextMenu(int row, const std::set<int>& rows) = 0;
    virtual void didClickRow(SidebarOutlineView& outline, int row, const std::set<int>& selected,
                             const std::set<int>& deselected, bool alternate) = 0;
    virtual void didChangeSizeMode(SidebarOutlineView& outline, std::int64_t sizeMode) = 0;
    // A row shows its selection, as selected or as the target of a drop; or
    // shows neither any more.
    virtual void rowDidSelect(SidebarOutlineView& outline, const QModelIndex& row, bool isDropTarget) = 0;
    virtual void rowDidDeselect(SidebarOutlineView& outline, const QModelIndex& row) = 0;
    // Whether the point (viewport coordinates) lies on what the row's cell draws.
    virtual bool hitsContent(const SidebarOutlineView& outline, const QModelIndex& row, const QPoint& point) const = 0;
    // A press at the point on a row's cell that the cell handles itself (a
    // group's button); true when it did.
    virtual bool handleCellPress(SidebarOutlineView& outline, const QModelIndex& row, const QPoint& point) = 0;
};

class SidebarOutlineView final : public QTreeView {
    Q_OBJECT

public:
    explicit SidebarOutlineView(QWidget* parent = nullptr);
    ~SidebarOutlineView() override;

    // Only a SidebarModel.
    void setModel(QAbstractItemModel* model) override;
    SidebarModel* sidebarModel() const;

    void setOutlineDelegate(SidebarOutlineViewDelegate* delegate) { delegate_ = delegate; }
    SidebarOutlineViewDelegate* outlineDelegate() const { return delegate_; }

    // Told when a drag that may drop here enters, leaves and ends (drops).
    std::function<void(const SidebarDragData&)> onDragEntered;
    std::function<void()> onDragExited;
    std::function<void(const SidebarDragData&)> onDragEnded;

    // Whether a window of the program is active; QApplication's answer
    // unless a test replaces it.
    void setActiveWindowCheck(std::function<bool()> check) { hasActiveWindow_ = std::move(check); }
    // The keys held now; the application's unless a test replaces them.
    void setModifierReader(std::function<Qt::KeyboardModifiers()> reader) { modifiers_ = std::move(reader); }

    bool canDoubleClickMultiSelection() const { return canDoubleClickMultiSelection_; }
    void setCanDoubleClickMultiSelection(bool can) { canDoubleClickMultiSelection_ = can; }
    // True while a drag of the outline's own rows runs.
    bool isDragging() const { return isDragging_; }

    // --- Rows as shown
    int numberOfRows() const;
    QModelIndex indexForRow(int row) const;
    // -1 for an index that is not shown.
    int rowForIndex(const QModelIndex& index) const;
    int rowAt(const QPoint& point) const;
    std::set<int> selectedRowNumbers() const;
    // Selects exactly these rows.
    void selectRowNumbers(const std::set<int>& rows);
    // The row's nesting level: 0 for the rows at the top.
    int levelOf(const QModelIndex& index) const;

    // Expands or collapses through the delegate's hooks.
    void expandItem(const QModelIndex& index, bool children = false);
    void collapseItem(const QModelIndex& index, bool children = false);
    // Inside expandItem() or collapseItem(): the tree view's own expanded and
    // collapsed signals are reported to the delegate by its hooks.
    bool isRunningExpansionHooks() const { return hookedChanges_ > 0; }

    // The rows a context menu opened on `row` acts on: the row alone with
    // Ctrl held, the selection when the row is in it, else the row alone.
    std::set<int> contextRows(int row, Qt::KeyboardModifiers modifiers) const;
    // The rows outlined for the context menu shown last, groups left out.
    const std::vector<int>& contextHighlightTargetRows() const { return contextRows_; }
    // The context menu while it is open.
    QMenu* openContextMenu() const { return contextMenu_; }

    // The picture of a drag of tags: each tag's icon and title, one row
    // height apart, the leader's row under the pointer (`hotSpot`).
    QPixmap dragImage(const std::vector<Tag>& tags, int leader, QPoint& hotSpot) const;

    // Whether a drag of the rows may start at the point.
    bool canDragRows(const std::vector<QModelIndex>& rows, const QPoint& point, Qt::KeyboardModifiers modifiers) const;

    // The frames of a row's cell and disclosure triangle (viewport coordinates).
    QRect cellRect(const QModelIndex& index) const;
    QRect disclosureRect(const QModelIndex& index) const;

    // The size mode in force (the preference, read when it changes).
    std::int64_t sizeMode() const { return sizeMode_; }
    // Reads the preference again and tells the delegate (what a change of
    // the preference does, on the main queue).
    void sizeModeChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    // With the focus (given to it; it takes none by itself): the keys that
    // move the current row report the selection they make to the delegate
    // as a click on the row they reach, Return chooses the current row
    // alone, and the Menu key and Shift+F10 open the current row's menu.
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    struct Press;
    int hookedChanges_ = 0;
    std::vector<QModelIndex> visibleRows() const;
    bool isGroup(const QModelIndex& index) const;
    bool isDropTargetRow(const QModelIndex& index) const;
    void dropHighlightChanged();
    void showContextMenu(int row, const QPoint& globalPosition, Qt::KeyboardModifiers modifiers);
    void showKeyboardContextMenu();
    // The hovered place of a drag at the point: an item (invalid: the
    // outline) and a child index.
    std::pair<QModelIndex, int> dropPlace(const QPoint& point) const;
    DragOperation validate(QDropEvent& event);

    SidebarOutlineViewDelegate* delegate_ = nullptr;
    std::function<bool()> hasActiveWindow_;
    std::function<Qt::KeyboardModifiers()> modifiers_;
    bool canDoubleClickMultiSelection_ = false;
    bool isDragging_ = false;
    std::unique_ptr<Press> press_;
    int lastPressRow_ = -1;
    quint64 lastPressTime_ = 0;
    std::vector<int> contextRows_;
    QPointer<QMenu> contextMenu_;
    TableHighlightDecorator highlighter_;
    QPersistentModelIndex dropTargetRow_;
    std::int64_t sizeMode_ = 2;
    std::shared_ptr<void> sizeModeSubscription_;
};

} // namespace glyphora
