#pragma once
// The plain table of the duplicate finder and the family editor. Selected
// rows lie on a rounded band in the theme's selection colour that merges with
// selected neighbours, in place of the style's highlight of each cell; the
// rows a context menu acts on get a rounded outline of their own (its
// TableHighlightDecorator, row inset 0). Both hug the title line of a group
// row whose header can tell where its title is (8 above, 9 below it). With a delegate that manages the
// selection itself (TableViewDelegate), Select All is left to the widgets
// behind the table. Main thread only.

#include "ui/menus/qt/ContextMenuRow.h"
#include "ui/tables/RowSelectionBand.h"
#include "ui/tables/qt/TableHighlightDecorator.h"

#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace glyphora {

// Adopted by the owner of a table that selects rows by rules of its own.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
};

// An item delegate that paints group rows and knows where their title is.
class GroupRowTitle {
public:
    virtual ~GroupRowTitle() = default;
    // The title's frame in a group row of the given rectangle; none for a
    // row that is no group row.
    virtual std::optional<QRect> groupTitleRect(const QRect& row, const QModelIndex& index) const = 0;
};

class TableView : public QTableView {
    Q_OBJECT

public:
    explicit TableView(QWidget* parent = nullptr);

    TableHighlightDecorator& highlighter() { return highlighter_; }

    // The owner's rules; none for a plain table. The owner outlives the table's use of it.
    void setTableDelegate(TableViewDelegate* delegate) { tableDelegate_ = delegate; }
    // The context menu of a row, or none, for a click at `at` (viewport
    // coordinates); the table shows and deletes it.
    using MenuProvider = std::function<QMenu*(int row, const QPoint& at)>;
    void setMenuProvider(MenuProvider provider) { menuProvider_ = std::move(provider); }

    // Room around the rows, inside the frame and clear of the scroll bars,
    // which stay at the table's edges.
    void setContentMargins(const QMargins& margins);

    // The outline of a row's context highlight, in viewport coordinates.
    QRect highlightRect(int row) const;
    // The shapes of a selected row's band, in viewport coordinates; none for
    // a row that is not selected.
    std::vector<RowSelectionBand::Fill> selectionBand(int row) const;
    // The row whose menu is open.
    std::optional<int> contextRow() const;

protected:
    // The table's headers set the viewport's margins: the content's are kept.
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The cells draw no selection of their own: it is the band under them.
    void initViewItemOption(QStyleOptionViewItem* option) const override;

private:
    bool isRowSelected(int row) const;
    // The rectangle of a row, as wide as the viewport.
    QRect rowRect(int row) const;
    // The frame of a group row's title, from its delegate; none for other rows.
    std::optional<QRect> groupTitle(int row, const QRect& rect) const;

    TableHighlightDecorator highlighter_;
    TableViewDelegate* tableDelegate_ = nullptr;
    MenuProvider menuProvider_;
    ContextMenuRow contextMenu_;
    QMargins contentMargins_;
};

} // namespace glyphora
