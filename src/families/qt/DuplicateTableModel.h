#pragma once
// The duplicates table as an item model over the window's rows: a header row
// per group, then a row per copy with its tick, file name, kind, maker,
// version and location. The model owns nothing: it answers from the
// window's state, is reset once per search and updates only the ticks of
// the copies whose choice changed.

#include "families/DuplicateWindowState.h"
#include "ui/tables/qt/TableView.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>

#include <string>
#include <vector>

namespace glyphora {

class DuplicateTableModel final : public QAbstractTableModel {
public:
    enum Column { selectionColumn, filenameColumn, kindColumn, manufacturerColumn, versionColumn, locationColumn,
                  columnCount_ };
    enum Role {
        isGroupRole = Qt::UserRole + 1,
        supplementRole,
        canTrashRole,
        fontIDRole,
        // The location's icon: the name of its image resource (the source's own icon).
        iconNameRole,
    };
    static constexpr int groupRowHeight = 54;
    static constexpr int copyRowHeight = 26;

    DuplicateTableModel(const DuplicateWindowState& state, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The rows were replaced by a search.
    void refresh();
    // The ticks of these copies changed.
    void selectionChanged(const std::vector<std::string>& ids);

private:
    const DuplicateWindowState& state_;
};

class TableGroupView;

// Paints the cells: a group row as the table kit's group header (its title
// over a line, spanning the row), the ticks (a protected copy's in its own
// colour), the file name with its "VAR" or sibling-count badge, and the
// location with its icon. The header is one widget that is never shown: it
// is set up for each group row and drawn into it, as a table reuses its cells.
class DuplicateCellDelegate final : public QStyledItemDelegate, public GroupRowTitle {
public:
    // The header follows the table's layout direction.
    explicit DuplicateCellDelegate(QWidget* table);
    ~DuplicateCellDelegate() override;
    static constexpr int iconSide = 16;
    // Where the location cell draws its icon and its text, grown by 2 pixels
    // sideways and 10 up and down: only a click in here opens the path.
    static QRect locationHitArea(const QRect& cell, const QString& text, const QFontMetrics& metrics);
    // Where a cell's text goes, after the location's icon and before the
    // file name's badge; and the text as it shows there, cut in the middle
    // when it does not fit.
    static QRect textRect(const QStyleOptionViewItem& option, const QModelIndex& index);
    static QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::optional<QRect> groupTitleRect(const QRect& row, const QModelIndex& index) const override;

    // The header set up for the group row of `index` in a row of `size`;
    // none for a copy row.
    TableGroupView* groupHeader(const QModelIndex& index, const QSize& size) const;

private:
    static QFont badgeFont(const QFont& font);

    QPointer<QWidget> table_;
    mutable std::unique_ptr<TableGroupView> header_;
};

} // namespace glyphora
