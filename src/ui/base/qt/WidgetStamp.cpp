#include "ui/base/qt/WidgetStamp.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace glyphora {

void stampWidget(QPainter& painter, QWidget& widget, const QRect& target)
{
    if (target.isEmpty())
        return;
    widget.resize(target.size());
    // Through an image: a widget rendered straight onto the painter of a
    // view's viewport is placed by the window, not by the viewport, and
    // lands above its row by the height of whatever sits over the table.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QPixmap image(target.size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.drawPixmap(target.topLeft(), image);
}

} // namespace glyphora
