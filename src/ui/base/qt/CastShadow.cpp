#include "ui/base/qt/CastShadow.h"

#include "ui/base/qt/ImageInParts.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace glyphora {

namespace {

// Three passes of a box blur come close to a Gaussian blur; each pass
// spreads the edge by its radius, so the three together by blurRadius.
int boxRadius(double blurRadius, double scale)
{
    return std::max(0, static_cast<int>(std::lround(blurRadius * scale / 3)));
}

// One pass of a box blur of `radius` along rows (step 1) or columns (step
// `width`) of an alpha plane, in place.
void boxPass(std::vector<std::uint8_t>& alpha, int width, int height, int radius, bool alongRows)
{
    if (radius <= 0)
        return;
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const std::size_t step = alongRows ? 1 : std::size_t(width);
    const int window = 2 * radius + 1;
    std::vector<std::uint8_t> line(std::size_t(length), 0);
    for (int l = 0; l < lines; ++l) {
        const std::size_t start = alongRows ? std::size_t(l) * std::size_t(width) : std::size_t(l);
        for (int i = 0; i < length; ++i)
            line[std::size_t(i)] = alpha[start + std::size_t(i) * step];
        // Outside the plane the shadow is empty.
        auto at = [&](int i) -> int { return i < 0 || i >= length ? 0 : line[std::size_t(i)]; };
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += at(i);
        for (int i = 0; i < length; ++i) {
            alpha[start + std::size_t(i) * step] = static_cast<std::uint8_t>((sum + window / 2) / window);
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
}

} // namespace

CastShadow::CastShadow(QWidget& caster, Look look) : QWidget(caster.parentWidget()), caster_(&caster), look_(look)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Not a view anyone reads or moves to.
    setAccessibleName(QString());
    caster.installEventFilter(this);
    connect(&caster, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
    follow();
}

CastShadow::~CastShadow()
{
    if (caster_)
        caster_->removeEventFilter(this);
}

int CastShadow::reach() const
{
    const double spread = 3 * boxRadius(look_.blurRadius, 1);
    return static_cast<int>(std::ceil(spread + std::max(std::abs(look_.offset.x()), std::abs(look_.offset.y()))));
}

const QImage& CastShadow::image()
{
    const QSize size = caster_ ? caster_->size() : QSize();
    const double scale = devicePixelRatioF();
    if (!image_.isNull() && imageFor_ == size && image_.devicePixelRatio() == scale)
        return image_;
    imageFor_ = size;
    image_ = QImage();
    if (size.isEmpty())
        return image_;
    const int margin = reach();
    const QSize logical = size + QSize(2 * margin, 2 * margin);
    const int width = static_cast<int>(std::ceil(logical.width() * scale));
    const int height = static_cast<int>(std::ceil(logical.height() * scale));

    // The caster's shape where the shadow falls, as coverage.
    QImage shape(width, height, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(margin, margin) + look_.offset, QSizeF(size)), look_.cornerRadius,
                            look_.cornerRadius);
        painter.fillPath(path, Qt::black);
    }
    std::vector<std::uint8_t> alpha(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)] = static_cast<std::uint8_t>(qAlpha(row[x]));
    }
    const int radius = boxRadius(look_.blurRadius, scale);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(alpha, width, height, radius, true);
        boxPass(alpha, width, height, radius, false);
    }
    ++blurs_;

    image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    const QColor& color = look_.color;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int coverage = alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            const int a = (coverage * color.alpha() + 127) / 255;
            row[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), a));
        }
    }
    image_.setDevicePixelRatio(scale);
    return image_;
}

bool CastShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == caster_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CastShadow::follow()
{
    if (!caster_)
        return;
    QWidget* parent = caster_->parentWidget();
    if (!parent) {
        // A caster that is a window of its own casts no shadow in another.
        hide();
        return;
    }
    if (parentWidget() != parent)
        setParent(parent);
    const int margin = reach();
    setGeometry(caster_->geometry().adjusted(-margin, -margin, margin, margin));
    stackUnder(caster_);
    setVisible(!caster_->isHidden());
}

void CastShadow::paintEvent(QPaintEvent* event)
{
    const QImage& shadow = image();
    if (shadow.isNull())
        return;
    QPainter painter(this);
    // What lies behind repaints mostly the ring around the caster (the
    // caster's opaque inside is left out).
    drawImageInParts(painter, QPointF(0, 0), shadow, event->region());
}

} // namespace glyphora
