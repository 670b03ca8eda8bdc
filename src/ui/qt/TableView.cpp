#include "ui/qt/TableView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace glyphora {

TableView::TableView(QWidget* parent)
    : QTableView(parent), highlighter_(0, std::make_shared<TableHighlightDecorator::HighlightDrawer>(4.0, 1.0))
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

QRect TableView::highlightRect(int row) const
{
    QRect rect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
    if (!model())
        return rect;
    const QModelIndex first = model()->index(row, 0);
    if (const auto* titled = dynamic_cast<const GroupRowTitle*>(itemDelegateForIndex(first)))
        if (auto title = titled->groupTitleRect(rect, first))
            return QRect(rect.x(), title->y() - 8, rect.width(), title->height() + 17);
    return rect;
}

void TableView::keyPressEvent(QKeyEvent* event)
{
    // The owner's own selection rules take Select All (and the key goes on to it).
    if (tableDelegate_ && event->matches(QKeySequence::SelectAll)) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TableView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const int row = rowAt(event->pos().y());
    if (row < 0 || !menuProvider_)
        return;
    QMenu* menu = menuProvider_(row);
    if (!menu)
        return;
    if (contextMenu_)
        contextMenu_->close();
    contextMenu_ = menu;
    contextRow_ = row;
    viewport()->update();
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        if (contextMenu_ == menu) {
            contextRow_.reset();
            viewport()->update();
        }
        menu->deleteLater();
    });
    menu->popup(event->globalPos());
}

void TableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!contextRow_ || !model() || *contextRow_ >= model()->rowCount())
        return;
    QPainter painter(viewport());
    // A row of its own: joined to neither neighbour.
    highlighter_.drawer()->drawRow(painter, highlightRect(*contextRow_), false, false);
}

} // namespace glyphora
