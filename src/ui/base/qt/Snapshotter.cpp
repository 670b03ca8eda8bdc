#include "ui/base/qt/Snapshotter.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace glyphora {

std::optional<QPixmap> Snapshotter::snapshot(QWidget& view, double inset) const
{
    if (!(inset >= 0 && inset < 1))
        return std::nullopt;
    QRect visible = view.visibleRegion().boundingRect();
    if (visible.isEmpty())
        visible = view.rect(); // not on screen: the whole widget
    if (visible.isEmpty())
        return std::nullopt;
    const double share = inset / (1 - inset) / 2;
    const int dx = static_cast<int>(std::lround(visible.width() * share));
    const int dy = static_cast<int>(std::lround(visible.height() * share));
    // The widget draws only inside its own rectangle, and QWidget::grab()
    // puts what it draws at the pixmap's origin: the grown rectangle is
    // laid out by hand, transparent where the widget draws nothing.
    const QRect wanted = visible.adjusted(-dx, -dy, dx, dy);
    const QRect drawn = wanted.intersected(view.rect());
    const QPixmap grabbed = view.grab(drawn);
    if (grabbed.isNull())
        return std::nullopt;
    const qreal ratio = grabbed.devicePixelRatio();
    QPixmap image(wanted.size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(drawn.topLeft() - wanted.topLeft(), grabbed);
    painter.end();
    return image;
}

} // namespace glyphora
