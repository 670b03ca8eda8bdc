#include "ui/alerts/qt/PopoverView.h"

#include <QEvent>

namespace glyphora {

PopoverView::PopoverView(const QColor& color, QWidget* parent) : ContainerView(parent)
{
    setColor(color);
    // Clicks between the controls are the popover's own: nothing behind it.
    shouldClickThrough = true;
}

bool PopoverView::event(QEvent* event)
{
    const bool result = ContainerView::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        colourFrame();
    return result;
}

void PopoverView::colourFrame()
{
    QWidget* frame = parentWidget();
    if (!frame || !color())
        return;
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, *color());
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
}

} // namespace glyphora
