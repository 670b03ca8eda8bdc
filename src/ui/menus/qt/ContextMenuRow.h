#pragma once
// The row a table's context menu acts on, while the menu is open: the table
// outlines that row (and the rows it stands for) until the menu closes. One
// menu at a time: a new one closes the one before. Main thread only; a
// member of the view it serves.

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>

#include <optional>

class QAbstractItemView;
class QMenu;
class QPoint;

namespace glyphora {

class ContextMenuRow {
public:
    // Pops the menu up for the row at the position (global coordinates); the
    // view's viewport repaints as the menu opens and closes, and the menu is
    // deleted once closed.
    void popup(QMenu* menu, const QModelIndex& row, QAbstractItemView& view, const QPoint& position);
    // The row while its menu is open.
    std::optional<QModelIndex> row() const;

private:
    QPointer<QMenu> menu_;
    std::optional<QPersistentModelIndex> row_;
};

} // namespace glyphora
