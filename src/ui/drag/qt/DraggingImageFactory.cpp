#include "ui/drag/qt/DraggingImageFactory.h"

#include "ui/theme/ImageResource.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/theme/qt/KitFonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace glyphora {

namespace {

using M = DraggingImageMetrics;

qreal screenPixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QFont titleFont()
{
    return kitFont(M::titlePointSize);
}

QFont badgeFont()
{
    return kitFont(M::badgePointSize, QFont::Bold);
}

QImage transparentImage(QSizeF size, qreal dpr)
{
    QImage image(std::max(1, static_cast<int>(std::ceil(size.width() * dpr))),
                 std::max(1, static_cast<int>(std::ceil(size.height() * dpr))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// Three box blurs of the alpha channel come close to a Gaussian whose
// spread is the shadow's blur radius.
void blurAlpha(QImage& image, int radius)
{
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[static_cast<std::size_t>(y * w + x)] = qAlpha(line[x]);
    }
    std::vector<int> scratch(alpha.size());
    const auto pass = [&](bool horizontal) {
        const int lines = horizontal ? h : w;
        const int length = horizontal ? w : h;
        for (int l = 0; l < lines; ++l) {
            const auto at = [&](int i) -> std::size_t {
                return static_cast<std::size_t>(horizontal ? l * w + i : i * w + l);
            };
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < length) ? alpha[at(i)] : 0;
            for (int i = 0; i < length; ++i) {
                scratch[at(i)] = sum / (2 * radius + 1);
                const int out = i - radius;
                const int in = i + radius + 1;
                sum -= (out >= 0) ? alpha[at(out)] : 0;
                sum += (in < length) ? alpha[at(in)] : 0;
            }
        }
        alpha.swap(scratch);
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = alpha[static_cast<std::size_t>(y * w + x)];
            line[x] = qRgba(0, 0, 0, a); // premultiplied black
        }
    }
}

QImage labelImage(const DraggingImageLayout& layout, const QString& title, bool highlighted, qreal dpr)
{
    const Theme& theme = Theme::current();
    const QSizeF imageSize(layout.labelImage.width, layout.labelImage.height);
    const QRectF label(layout.labelRect.origin.x, layout.labelRect.origin.y, layout.label.width, layout.label.height);

    // The shadow: the label's shape, dark and blurred, 2 points lower.
    QImage shadow = transparentImage(imageSize, dpr);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(255 * M::shadowAlpha))));
        p.drawRoundedRect(label.translated(0, -M::shadowOffsetY), M::cornerRadius, M::cornerRadius);
    }
    blurAlpha(shadow, static_cast<int>(std::lround(M::shadowBlur / 3 * dpr)));

    QImage image = transparentImage(imageSize, dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QPointF(0, 0), shadow);
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(highlighted ? theme.Secondary : theme.Base));
    p.drawRoundedRect(label, M::cornerRadius, M::cornerRadius);

    const QRectF textRect = label.adjusted(layout.leftInset, M::padding, -layout.rightInset, -M::padding);
    const QFont font = titleFont();
    p.setFont(font);
    p.setPen(toQColor(highlighted ? theme.Base : theme.ActionPressed));
    const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideMiddle, layout.titleWidth);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    return image;
}

Size pointSize(const QImage& image)
{
    const QSizeF size = image.deviceIndependentSize();
    return {size.width(), size.height()};
}

} // namespace

Size DraggingImageFactory::badgeTextSize(const QString& text) const
{
    const QFontMetricsF metrics(badgeFont());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

QImage DraggingImageFactory::badgeImage(const QString& text, const QColor& color, qreal dpr) const
{
    const Size measured = badgeTextSize(text);
    const Size size = badgeSize(measured);
    QImage image = transparentImage(QSizeF(size.width, size.height), dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const QRectF bounds(0, 0, size.width, size.height);
    p.drawRoundedRect(bounds, size.height / 2, size.height / 2);
    p.setFont(badgeFont());
    p.setPen(toQColor(Theme::current().Base));
    const double inset = (size.height - measured.height) / 2;
    p.drawText(bounds.adjusted(0, inset, 0, -inset), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return image;
}

DraggingImageFactory::Image DraggingImageFactory::imageComponents(const std::optional<Icon>& icon, const QString& badge,
                                                                  const QString& title, bool highlighted,
                                                                  bool rightToLeft)
{
    const DraggingImageFactory factory;
    const qreal dpr = screenPixelRatio();
    const QFontMetricsF titleMetrics(titleFont());

    const QImage& rightArrow = ImageResourceCache::shared().resource(ImageResource::arrowLinkRightLight).base;
    const QImage& leftArrow = ImageResourceCache::shared().resource(ImageResource::arrowLinkLeftLight).base;
    const bool arrowRight = icon && ((icon->arrow == DragArrow::leading) != rightToLeft);

    DraggingImageInput input;
    input.rightToLeft = rightToLeft;
    input.titleSize = {titleMetrics.horizontalAdvance(title), std::ceil(titleMetrics.height())};
    if (!badge.isEmpty())
        input.badgeTextSize = factory.badgeTextSize(badge);
    if (icon && !icon->image.isNull())
        input.icon = DraggingIconSpec{icon->kind, pointSize(icon->image), icon->arrow};
    input.arrowSize = pointSize(arrowRight ? rightArrow : leftArrow);

    Image out;
    out.layout = layoutDraggingImage(input);

    // One pixmap holds every visible component; the transparent "bg" area
    // only matters to drags that animate their parts, which Qt's do not.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const DraggingComponent& c : out.layout.components) {
        if (c.key == "bg")
            continue;
        const Rect& f = c.frame;
        minX = first ? f.origin.x : std::min(minX, f.origin.x);
        minY = first ? f.origin.y : std::min(minY, f.origin.y);
        maxX = first ? f.origin.x + f.size.width : std::max(maxX, f.origin.x + f.size.width);
        maxY = first ? f.origin.y + f.size.height : std::max(maxY, f.origin.y + f.size.height);
        first = false;
    }
    QImage canvas = transparentImage(QSizeF(maxX - minX, maxY - minY), dpr);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto target = [&](const Rect& f) {
        return QRectF(f.origin.x - minX, maxY - (f.origin.y + f.size.height), f.size.width, f.size.height);
    };
    for (const DraggingComponent& c : out.layout.components) {
        if (c.key == "label")
            p.drawImage(target(c.frame), labelImage(out.layout, title, highlighted, dpr));
        else if (c.key == "count")
            p.drawImage(target(c.frame), factory.badgeImage(badge, toQColor(Theme::current().Secondary), dpr));
        else if (c.key == "icon")
            p.drawImage(target(c.frame), icon->image);
        else if (c.key == "arrow")
            p.drawImage(target(c.frame), c.pointsRight ? rightArrow : leftArrow);
    }
    p.end();
    out.pixmap = QPixmap::fromImage(canvas);
    out.origin = QPoint(static_cast<int>(std::lround(-minX)), static_cast<int>(std::lround(maxY)));
    return out;
}

} // namespace glyphora
