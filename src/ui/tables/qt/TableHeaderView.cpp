#include "ui/tables/qt/TableHeaderView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionHeader>

namespace glyphora {

TableHeaderView::TableHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // A header cuts a long title at both ends by default; ours end in an ellipsis.
    setTextElideMode(Qt::ElideRight);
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
    if (!background_) {
        QHeaderView::paintEvent(event);
        return;
    }
    // Our background everywhere, the empty area past the last section too
    // (the style would paint that its own way), then the sections' titles.
    QPainter painter(viewport());
    painter.fillRect(event->rect(), *background_);
    const bool horizontal = orientation() == Qt::Horizontal;
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical))
            continue;
        const int start = sectionViewportPosition(logical);
        const QRect rect = horizontal ? QRect(start, 0, sectionSize(logical), viewport()->height())
                                      : QRect(0, start, viewport()->width(), sectionSize(logical));
        if (rect.intersects(event->rect()))
            paintSection(&painter, rect, logical);
    }
}

void TableHeaderView::changeEvent(QEvent* event)
{
    // A style's sizes can change without another style (a style sheet).
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        contentSizes_.clear();
    QHeaderView::changeEvent(event);
}

QSize TableHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    const QAbstractItemModel* rows = model();
    if (!rows)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // What Qt's measure reads.
    ContentSize now;
    now.sizeHint = rows->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
    now.font = rows->headerData(logicalIndex, orientation(), Qt::FontRole);
    now.decoration = rows->headerData(logicalIndex, orientation(), Qt::DecorationRole);
    now.text = rows->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    now.headerFont = font();
    now.style = style();
    now.sortIndicator = isSortIndicatorShown();
    const auto known = contentSizes_.find(logicalIndex);
    if (known != contentSizes_.end()) {
        const ContentSize& was = known->second;
        if (was.sizeHint == now.sizeHint && was.font == now.font && was.decoration == now.decoration &&
            was.text == now.text && was.headerFont == now.headerFont && was.style == now.style &&
            was.sortIndicator == now.sortIndicator)
            return was.size;
    }
    now.size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const QSize size = now.size;
    contentSizes_[logicalIndex] = std::move(now);
    return size;
}

void TableHeaderView::setSectionImage(int logicalIndex, const QImage& image)
{
    if (image.isNull())
        images_.erase(logicalIndex);
    else
        images_[logicalIndex] = image;
    viewport()->update();
}

QImage TableHeaderView::sectionImage(int logicalIndex) const
{
    auto found = images_.find(logicalIndex);
    return found == images_.end() ? QImage() : found->second;
}

void TableHeaderView::clearSectionImages()
{
    images_.clear();
    viewport()->update();
}

QStyleOptionHeader TableHeaderView::sectionOption(const QRect& rect, int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    return option;
}

void TableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    auto image = images_.find(logicalIndex);
    if (image != images_.end()) {
        // The image alone, over our background or the style's section face.
        painter->save();
        if (!background_) {
            const QStyleOptionHeader face = sectionOption(rect, logicalIndex);
            style()->drawControl(QStyle::CE_HeaderSection, &face, painter, this);
        }
        const QSizeF size = image->second.deviceIndependentSize();
        const QPointF origin(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2);
        painter->drawImage(QRectF(origin, size), image->second);
        painter->restore();
        return;
    }
    // The style draws a label as it is given, cut at both ends when it is
    // wider than its section: a long title is shortened here first.
    QStyleOptionHeader option = sectionOption(rect, logicalIndex);
    if (textElideMode() != Qt::ElideNone) {
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        option.text = option.fontMetrics.elidedText(option.text, textElideMode(), label.width(), Qt::TextShowMnemonic);
    }
    if (!background_) {
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        return;
    }
    // Over our own background: the title and the sort arrow, no section face.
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
