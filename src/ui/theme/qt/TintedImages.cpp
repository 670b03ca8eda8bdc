#include "ui/theme/qt/TintedImages.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace glyphora {

namespace {

struct TintCache {
    // Cost in kilobytes; icons are small, a few megabytes hold hundreds.
    QCache<std::pair<qint64, QRgb>, QImage> images{8 * 1024};
    int made = 0;
};

TintCache& tintCache()
{
    static TintCache cache;
    return cache;
}

} // namespace

QImage tintedImage(const QImage& templateImage, const QColor& color)
{
    if (templateImage.isNull())
        return {};
    auto& cache = tintCache();
    const std::pair<qint64, QRgb> key{templateImage.cacheKey(), color.rgba()};
    if (const QImage* hit = cache.images.object(key))
        return *hit;
    QImage tinted = templateImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&tinted);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), color);
    }
    ++cache.made;
    const int cost = std::max<qsizetype>(1, tinted.sizeInBytes() / 1024);
    cache.images.insert(key, new QImage(tinted), cost);
    return tinted;
}

int tintedImagesMadeForTesting()
{
    return tintCache().made;
}

void resetTintedImagesForTesting()
{
    tintCache().images.clear();
    tintCache().made = 0;
}

QImage clearTemplateImage(int size, double devicePixelRatio)
{
    const int pixels = int(size * devicePixelRatio + 0.5);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, size, size));
    painter.fillPath(circle, Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(QPen(Qt::black, size / 9.0, Qt::SolidLine, Qt::RoundCap));
    const double a = size * 0.32;
    const double b = size * 0.68;
    painter.drawLine(QPointF(a, a), QPointF(b, b));
    painter.drawLine(QPointF(a, b), QPointF(b, a));
    return image;
}

} // namespace glyphora
