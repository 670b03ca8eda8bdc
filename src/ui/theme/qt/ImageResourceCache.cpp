#include "ui/theme/qt/ImageResourceCache.h"

#include "foundation/Logger.h"
#include "ui/base/qt/QtConversions.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

namespace glyphora {

namespace {

QString assetPath(const ImageResource& image, const char* extension)
{
    return toQString(image.bundle) + QLatin1Char('/') + toQString(image.name) + QLatin1String(extension);
}

double highestPixelRatio()
{
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

// Draws the base in the colour: the colour replaces every painted pixel and
// keeps its alpha; a translucent colour over an image that is not a template
// lets the image show through at 1 − alpha.
QImage drawTinted(const QImage& base, const QColor& tint, bool isTemplate)
{
    QImage tinted(base.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(base.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    const QRectF bounds(QPointF(0, 0), base.deviceIndependentSize());
    painter.drawImage(bounds, base);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(bounds, tint);
    const double alpha = tint.alphaF();
    if (!isTemplate && alpha > 0 && alpha < 1) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(1 - alpha);
        painter.drawImage(bounds, base);
    }
    painter.end();
    return tinted;
}

} // namespace

ImageResourceCache& ImageResourceCache::shared()
{
    static ImageResourceCache cache;
    return cache;
}

QImage ImageResourceCache::load(const ImageResource& image)
{
    const QString svg = assetPath(image, ".svg");
    if (QFile::exists(svg)) {
        QSvgRenderer renderer(svg);
        if (!renderer.isValid())
            return {};
        const double ratio = highestPixelRatio();
        const QSize size = renderer.defaultSize();
        QImage rendered(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)),
                        QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::transparent);
        QPainter painter(&rendered);
        renderer.render(&painter);
        painter.end();
        rendered.setDevicePixelRatio(ratio);
        return rendered;
    }
    QImage bitmap(assetPath(image, ".png"));
    if (!bitmap.isNull() && bitmap.format() != QImage::Format_ARGB32_Premultiplied)
        bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return bitmap;
}

ImageResourceCache::Resource& ImageResourceCache::resource(const ImageResource& image)
{
    auto found = cache_.find(image);
    if (found != cache_.end())
        return found->second;
    Resource entry;
    entry.base = load(image);
    if (entry.base.isNull())
        Logger::error({"Could not load image resource", image.name});
    return cache_.emplace(image, std::move(entry)).first->second;
}

QImage ImageResourceCache::image(const ImageResource& image, const QColor& tint)
{
    Resource& entry = resource(image);
    const QString key = colorKey(tint);
    auto found = entry.derivatives.find(key);
    if (found != entry.derivatives.end())
        return found->second;
    QImage tinted = entry.base.isNull() ? QImage() : drawTinted(entry.base, tint, image.isTemplate());
    entry.derivatives.emplace(key, tinted);
    return tinted;
}

QImage ImageResourceCache::cachedCopy(const ImageResource& image, const QString& key)
{
    Resource& entry = resource(image);
    auto found = entry.derivatives.find(key);
    if (found != entry.derivatives.end())
        return found->second;
    // A deep copy: changing it leaves the base as it was.
    QImage copy = entry.base.copy();
    entry.derivatives.emplace(key, copy);
    return copy;
}

QIcon ImageResourceCache::menuIcon(const ImageResource& image)
{
    const QImage loaded = load(image);
    if (loaded.isNull()) {
        Logger::error({"Could not load image resource", image.name});
        return {};
    }
    QIcon icon(QPixmap::fromImage(loaded));
    if (image.isTemplate())
        icon.setIsMask(true);
    return icon;
}

QString ImageResourceCache::colorKey(const QColor& color)
{
    static const char* const models[] = {"invalid", "rgb", "hsv", "cmyk", "hsl", "extended-rgb"};
    const int spec = static_cast<int>(color.spec());
    const QString model = spec >= 0 && spec < 6 ? QLatin1String(models[spec]) : QString::number(spec);
    if (color.spec() == QColor::ExtendedRgb)
        return model + QStringLiteral(" %1 %2 %3 %4")
                           .arg(color.redF())
                           .arg(color.greenF())
                           .arg(color.blueF())
                           .arg(color.alphaF());
    return model + QLatin1Char(' ') + color.name(QColor::HexArgb);
}

} // namespace glyphora
