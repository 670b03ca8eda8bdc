#pragma once
// The duplicates table as an item model over the window's rows: a header row
// per group, then a row per copy with its tick, file name, kind, maker,
// version and location. The model owns nothing: it answers from the
// window's state, is reset once per search and updates only the ticks of
// the copies whose choice changed.

#include "families/DuplicateWindowState.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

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

// Paints the cells: the group's title over the whole row, the ticks (a
// protected copy's in its own colour), the file name with its "VAR" or
// sibling-count badge, and the location with its icon.
class DuplicateCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int iconSide = 16;
    // Where the location cell draws its icon and its text, grown by 2 pixels
    // sideways and 10 up and down: only a click in here opens the path.
    static QRect locationHitArea(const QRect& cell, const QString& text, const QFontMetrics& metrics);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace glyphora
