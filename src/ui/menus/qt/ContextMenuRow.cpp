#include "ui/menus/qt/ContextMenuRow.h"

#include <QAbstractItemView>
#include <QMenu>

namespace glyphora {

void ContextMenuRow::popup(QMenu* menu, const QModelIndex& row, QAbstractItemView& view, const QPoint& position)
{
    if (menu_)
        menu_->close();
    menu_ = menu;
    row_ = QPersistentModelIndex(row);
    view.viewport()->update();
    QObject::connect(menu, &QMenu::aboutToHide, &view, [this, menu, &view] {
        if (menu_ == menu) {
            row_.reset();
            view.viewport()->update();
        }
        menu->deleteLater();
    });
    menu->popup(position);
}

std::optional<QModelIndex> ContextMenuRow::row() const
{
    if (!row_ || !row_->isValid())
        return std::nullopt;
    return QModelIndex(*row_);
}

} // namespace glyphora
