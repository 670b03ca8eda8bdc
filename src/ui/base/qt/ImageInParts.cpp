#include "ui/base/qt/ImageInParts.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QRegion>

#include <cmath>

namespace glyphora {

void drawImageInParts(QPainter& painter, const QPointF& at, const QImage& image, const QRegion& region)
{
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (region.rectCount() <= 1 || scale != std::floor(scale) || !painter.worldTransform().isIdentity() ||
        painter.hasClipping()) {
        painter.drawImage(at, image);
        return;
    }
    painter.save();
    for (const QRect& rect : region) {
        painter.setClipRect(rect);
        painter.drawImage(at, image);
    }
    painter.restore();
}

} // namespace glyphora
