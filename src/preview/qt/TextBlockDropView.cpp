#include "preview/qt/TextBlockDropView.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/FontItemMimeData.h"

#include <QDragMoveEvent>
#include <QMimeData>
#include <QPainter>

namespace glyphora {

TextBlockDropView::TextBlockDropView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

bool TextBlockDropView::acceptsFontDrag(Qt::KeyboardModifiers modifiers)
{
    return !((modifiers & Qt::ShiftModifier) && (modifiers & Qt::AltModifier));
}

void TextBlockDropView::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    update();
}

void TextBlockDropView::setDropping(bool dropping)
{
    if (dropping == dropping_)
        return;
    dropping_ = dropping;
    update();
    if (onDropHover)
        onDropHover(dropping);
}

void TextBlockDropView::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void TextBlockDropView::dragMoveEvent(QDragMoveEvent* event)
{
    const bool fontDrag = event->mimeData()->hasFormat(fontItemMimeType());
    const bool acceptable = fontDrag && acceptsFontDrag(event->modifiers());
    if (acceptable && !canDrop) {
        event->ignore();
        return;
    }
    setDropping(acceptable);
    if (acceptable) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TextBlockDropView::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropping(false);
}

void TextBlockDropView::dropEvent(QDropEvent* event)
{
    const auto items = readFontItems(event->mimeData());
    if (items.empty() || !canDrop || !acceptsFontDrag(event->modifiers())) {
        event->ignore();
        setDropping(false);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setDropping(false);
    if (onDrop)
        onDrop(items.front());
}

void TextBlockDropView::paintEvent(QPaintEvent*)
{
    if (!dropping_ && !highlighted_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = Theme::current();
    painter.setPen(QPen(toQColor(theme.Title), 1));
    // A font over the block tints it; a block only marked as a drop zone
    // shows the frame alone.
    painter.setBrush(dropping_ ? QBrush(toQColor(theme.Interface)) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace glyphora
