#pragma once
// The tree view under the font table. Over a plain QTreeView it:
// - outlines the rows a context menu acts on with a rounded border (its
//   TableHighlightDecorator) and asks its delegate for that menu;
// - reduces a multiple selection to the clicked row only when the button is
//   released on that same row (never with Ctrl or Shift, and not at all
//   while canDoubleClickMultiSelection is set), so a selection can be dragged;
// - leaves Space and Escape to the widgets behind it;
// - opens the current row's context menu, at the row, on the Menu key and
//   Shift+F10;
// - starts drags only from selected rows (without Ctrl), group rows or the
//   drawn content of a cell, with the dragged rows outlined meanwhile, and
//   takes the dragged items from its delegate;
// - passes every selection change through its delegate's rule, and tells
//   screen readers of the rows on screen whose selection it changed;
// - draws the disclosure triangle 6 px toward the trailing side, and gives
//   the cells of the activation column 7 px more on each side;
// - after rows came, went or moved, paints again only the rows that now
//   show otherwise than they were painted (another row at that place, other
//   values, another selection), not the whole table with its header and
//   scroll bars, which Qt's own layout of the rows asks for each time.
//
// A row is named by its column-0 index. Main thread only.

#include "lists/qt/OutlineSelectionModel.h"
#include "ui/menus/qt/ContextMenuRow.h"
#include "ui/tables/qt/TableHighlightDecorator.h"

#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <map>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace glyphora {

class OutlineView;

// What the outline view asks of its owner. Main thread; the owner outlives
// the view's use of it (it clears the view's delegate before going away).
class OutlineViewDelegate {
public:
    virtual ~OutlineViewDelegate() = default;
    // The context menu for the row (a valid column-0 index), or none. The
    // view shows it and deletes it when it closes.
    virtual QMenu* menuForRow(const QModelIndex& row) = 0;
    // Runs a drag of the rows (column-0 indexes) and returns true when it did;
    // false lets the view run its own. `ended` removes the dragged rows'
    // outline: call it when the drag ends (it does nothing once the view is gone).
    virtual bool dragRows(OutlineView& view, const std::vector<QModelIndex>& rows, std::function<void()> ended) = 0;
    // The rows to select instead of the proposed ones; `modifying` when the
    // user extends the selection (Shift, or Ctrl with the mouse).
    virtual std::vector<QModelIndex> rowsToSelect(const std::vector<QModelIndex>& proposed, bool modifying) = 0;
    // Whether the row is a group's header row.
    virtual bool isGroupRow(const QModelIndex& row) const = 0;
};

// An item delegate that knows where its cells draw something.
class CellContentHitTest {
public:
    virtual ~CellContentHitTest() = default;
    // Whether the point (viewport coordinates) lies on what the cell draws.
    virtual bool hitsContent(const QRect& cell, const QModelIndex& index, const QPoint& point) const = 0;
};

class OutlineView : public QTreeView {
    Q_OBJECT

public:
    // The header data role that names a column's kind (its raw value).
    static constexpr int columnIdentifierRole = Qt::UserRole + 100;
    // The disclosure triangle's shift toward the trailing side, and the
    // activation cells' extra width on each side.
    static constexpr int outlineShift = 6;
    static constexpr int activationOutset = 7;
    // The selection band's inset on each side and its corner radius.
    static constexpr double selectionInset = 7;
    static constexpr double selectionRadius = 6;

    explicit OutlineView(QWidget* parent = nullptr);

    void setOutlineDelegate(OutlineViewDelegate* delegate) { delegate_ = delegate; }
    OutlineViewDelegate* outlineDelegate() const { return delegate_; }

    bool canDoubleClickMultiSelection() const { return canDoubleClickMultiSelection_; }
    void setCanDoubleClickMultiSelection(bool can) { canDoubleClickMultiSelection_ = can; }

    TableHighlightDecorator& highlighter() { return highlighter_; }

    void setModel(QAbstractItemModel* model) override;
    void doItemsLayout() override;
    void reset() override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

    // The selected rows, top to bottom. Reads the selection's ranges once
    // (never the view's layout): its cost follows the selected rows alone.
    std::vector<QModelIndex> selectedRows() const;
    // Whether the row is selected.
    bool isRowSelected(const QModelIndex& row) const;
    // Whether more than one row is selected.
    bool hasManySelectedRows() const;
    // The rows a click on `row` acts on: the whole selection when the row is
    // in it, else the row alone as the delegate's rule gives it.
    std::vector<QModelIndex> proposedSelection(const QModelIndex& row) const;
    // Selects exactly these rows (through the delegate's rule).
    void selectRows(const std::vector<QModelIndex>& rows, bool extending = false);

    // The row whose context highlight is drawn, while a menu is shown.
    std::optional<QModelIndex> contextRow() const { return contextMenu_.row(); }
    // Whether a drag may start at the point with the rows under it.
    bool canDragRows(const std::vector<QModelIndex>& rows, const QPoint& point, Qt::KeyboardModifiers modifiers) const;
    // The disclosure triangle's area of a row, shifted.
    QRect outlineCellRect(const QModelIndex& index) const;
    // The activation column's cells reach 7 px beyond the column on each side.
    QRect visualRect(const QModelIndex& index) const override;

    // Lays the rows out now when a change of the rows asked for a layout
    // (a delayed one), so that the scroll range follows them.
    void layOutPendingItems() { executeDelayedItemsLayout(); }
    // Whether the group rows (as the outline's delegate names them) span the
    // columns; off at first. The view marks them at each layout of its rows.
    // Qt's own spans keep a persistent index for every row spanned, which
    // every change of the rows moves, and its layout makes a persistent index
    // for every row it lays out only to look it up: a tenth of a search's
    // first letter over 10,000 faces.
    void setSpansGroupRows(bool spans);
    // Whether the row spans the columns, as it is drawn (the rows laid out).
    bool isFirstColumnSpanned(int row, const QModelIndex& parent) const;
    // Expands every row, the group rows spanned as before.
    void expandAll();

    // While the rows are replaced by those of another list, the current row
    // moves only because its row went (the selection model puts it on a
    // neighbour, and the owner then clears it): no move of the user's, so
    // the view neither scrolls to it nor tells assistive technologies. Each
    // such move would lay out and measure every row. The layout that follows
    // paints again the rows whose current state changed.
    void setReplacingRows(bool replacing) { replacingRows_ = replacing; }

    // The keys held now; the application's unless a test replaces them.
    void setModifierReader(std::function<Qt::KeyboardModifiers()> reader) { modifiers_ = std::move(reader); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showKeyboardContextMenu();
    void startDrag(Qt::DropActions supportedActions) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    // The selection band under a selected row, merged with selected
    // neighbours, in the theme's Interface colour; the style's own selection
    // colour is transparent.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;

private:
    // How a row was painted at its place: which row, how tall, and the state
    // its drawing reads beyond its values (bits of PaintedState).
    struct PaintedRow {
        QPersistentModelIndex row;
        int height = 0;
        unsigned state = 0;
    };
    unsigned paintedState(const QModelIndex& row) const;
    void notePainted(const QModelIndex& row, const QRect& rect) const;
    // The rows on screen whose painting no longer shows them, in viewport
    // coordinates: none when the rows painted are the rows shown.
    QRegion stalePaintedRows() const;
    bool isInChangedValues(const QModelIndex& row) const;
    bool isActivationColumn(int column) const;
    // Lays the rows out as Qt's layout does, for the view's layout.
    void layOutRows();
    // Marks the group rows laid out as spanned, when the view spans them.
    void markSpannedRows();
    // Tells assistive technologies which rows on screen the change selected or deselected.
    void announceSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void drawContextHighlight(QPainter& painter, const QModelIndex& row) const;
    std::vector<QModelIndex> filtered(const std::vector<QModelIndex>& proposed, bool modifying) const;

    TableHighlightDecorator highlighter_;
    OutlineViewDelegate* delegate_ = nullptr;
    bool canDoubleClickMultiSelection_ = false;
    std::function<Qt::KeyboardModifiers()> modifiers_;
    // The press being tracked: whether several rows were selected before
    // it, its row (and whether that was one of them) and its keys.
    bool pressHadManySelected_ = false;
    bool pressRowWasSelected_ = false;
    QPersistentModelIndex pressRow_;
    QPoint pressPoint_;
    Qt::KeyboardModifiers pressModifiers_;
    ContextMenuRow contextMenu_;
    // What the viewport shows, by the top of each row painted (viewport
    // coordinates); moved along when the rows scroll.
    mutable std::map<int, PaintedRow> painted_;
    // Rows came, went or moved since the rows were last laid out; the values
    // changed meanwhile, which Qt leaves to that layout to show.
    bool rowsChanged_ = false;
    bool replacingRows_ = false;
    bool spansGroupRows_ = false;
    std::vector<std::pair<QPersistentModelIndex, QPersistentModelIndex>> changedValues_;
    // The selection's runs, read once until the selection or the rows
    // change: reading Qt's selection copies and checks every range, which
    // for a large selection in groups is a range a group. A paint takes them
    // for its rows: Qt's own answer walks every range for every row it draws.
    const std::shared_ptr<const SelectionRuns>& selectionRuns() const;
    mutable std::shared_ptr<const SelectionRuns> selectionRuns_;
    // The selection while the model's rows move as one.
    std::optional<HeldSelection> heldSelection_;
    bool puttingBackSelection_ = false;
    mutable std::uint64_t selectionRunsChanges_ = 0;
    std::shared_ptr<const SelectionRuns> paintSelection_;
    // What Qt's drawing asks of the selection, for the rows a paint draws
    // only, while the selection has many ranges: Qt asks whether each cell it
    // draws is selected, and answers by walking every range.
    QItemSelectionModel* paintedSelectionModel(const QRect& painted);
    std::unique_ptr<QItemSelectionModel> paintedSelection_;
};

} // namespace glyphora
