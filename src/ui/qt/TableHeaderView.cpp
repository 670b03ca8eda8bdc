#include "ui/qt/TableHeaderView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionHeader>

namespace glyphora {

TableHeaderView::TableHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void TableHeaderView::setBackgroundColor(std::optional<QColor> color)
{
    if (color == background_)
        return;
    background_ = std::move(color);
    viewport()->update();
}

QMenu* TableHeaderView::menuAt(const QPoint& position) const
{
    if (!menuProvider_)
        return nullptr;
    const int column = logicalIndexAt(position);
    return menuProvider_(column);
}

void TableHeaderView::paintEvent(QPaintEvent* event)
{
    if (background_) {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), *background_);
    }
    QHeaderView::paintEvent(event);
}

void TableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!background_) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // Over our own background: the title and the sort arrow, no section face.
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
    if (option.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeader arrow = option;
        arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
    }
    painter->restore();
}

void TableHeaderView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuAt(event->pos());
    if (!menu) {
        event->ignore();
        return;
    }
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace glyphora
