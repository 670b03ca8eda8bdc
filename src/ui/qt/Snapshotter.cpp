#include "ui/qt/Snapshotter.h"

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
    const QPixmap image = view.grab(visible.adjusted(-dx, -dy, dx, dy));
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace glyphora
