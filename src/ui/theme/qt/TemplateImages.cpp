#include "ui/theme/qt/TemplateImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <mutex>

namespace glyphora {

namespace {

constexpr double side = 14;

void drawBullet(QPainter& p, double diameter)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(side / 2, side / 2), diameter / 2, diameter / 2);
}

void drawRing(QPainter& p, double diameter, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(Qt::black, 1.4);
    pen.setStyle(style);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(side / 2, side / 2), diameter / 2 - 0.7, diameter / 2 - 0.7);
}

// The leading half of a disc.
void drawHalfDisc(QPainter& p, double diameter)
{
    QPainterPath half;
    const QRectF disc(side / 2 - diameter / 2, side / 2 - diameter / 2, diameter, diameter);
    half.moveTo(side / 2, disc.top());
    half.arcTo(disc, 90, 180);
    half.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(half);
}

void drawLock(QPainter& p, double scale)
{
    p.save();
    p.translate(side / 2, side / 2);
    p.scale(scale, scale);
    p.setPen(QPen(Qt::black, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-2.5, -5, 5, 6), 0, 180 * 16);
    p.drawLine(QPointF(-2.5, -2), QPointF(-2.5, 0));
    p.drawLine(QPointF(2.5, -2), QPointF(2.5, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(-4, -0.5, 8, 5.5), 1, 1);
    p.restore();
}

void drawMinus(QPainter& p, double length, bool ring)
{
    if (ring)
        drawRing(p, 11);
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(side / 2 - length / 2, side / 2), QPointF(side / 2 + length / 2, side / 2));
}

// Two overlapping letter boxes: one font beside another.
void drawCompare(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 3.5, 7, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(5.5, 3.5, 7, 7), 1.5, 1.5);
}

void drawQuestion(QPainter& p)
{
    QFont font;
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QStringLiteral("?"));
}

bool drawTemplate(QPainter& p, const QString& name)
{
    if (name == QLatin1String("bulletMiniTemplate")) {
        drawBullet(p, 6);
    } else if (name == QLatin1String("bulletMiniHalfTemplate")) {
        drawRing(p, 7);
        drawHalfDisc(p, 7);
    } else if (name == QLatin1String("activatedFullTemplate")) {
        drawBullet(p, 10);
    } else if (name == QLatin1String("activatedFullTempTemplate")) {
        drawRing(p, 11, Qt::DotLine);
        drawBullet(p, 7);
    } else if (name == QLatin1String("activatedHalfTemplate")) {
        drawRing(p, 10);
        drawHalfDisc(p, 10);
    } else if (name == QLatin1String("activatedHalfTempTemplate")) {
        drawRing(p, 11, Qt::DotLine);
        drawHalfDisc(p, 7);
    } else if (name == QLatin1String("activatedNoneTemplate")) {
        drawRing(p, 10);
    } else if (name == QLatin1String("activatedLockTemplate")) {
        drawLock(p, 1.1);
    } else if (name == QLatin1String("lockedMiniTemplate")) {
        drawLock(p, 0.8);
    } else if (name == QLatin1String("activatedMiniTemplate")) {
        drawRing(p, 9);
        drawBullet(p, 4);
    } else if (name == QLatin1String("minusMiniTemplate")) {
        drawMinus(p, 7, false);
    } else if (name == QLatin1String("activatedMinusTemplate")) {
        drawMinus(p, 6, true);
    } else if (name == QLatin1String("compareMini")) {
        drawCompare(p);
    } else if (name == QLatin1String("questionMiniTemplate")) {
        drawQuestion(p);
    } else {
        return false;
    }
    return true;
}

} // namespace

QImage templateImage(const QString& name, qreal devicePixelRatio)
{
    const int pixels = static_cast<int>(std::ceil(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool known = drawTemplate(painter, name);
    painter.end();
    return known ? image : QImage();
}

QImage tintedTemplateImage(const QString& name, const QColor& tint, qreal devicePixelRatio)
{
    // A grid shows dozens of cells and refills them on every search
    // keystroke, each with the same few pictures: each picture is drawn once.
    // The names and colours in use are few; the bound only keeps a theme
    // editor's stream of colours from piling up.
    static std::mutex lock;
    static QHash<QString, QImage> drawn;
    const QString key = name + QLatin1Char('/') + QString::number(tint.rgba64()) + QLatin1Char('/') +
                        QString::number(devicePixelRatio);
    {
        std::lock_guard guard(lock);
        if (const auto found = drawn.constFind(key); found != drawn.constEnd())
            return *found;
    }
    QImage image = templateImage(name, devicePixelRatio);
    if (image.isNull())
        return image;
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(0, 0, side, side), tint);
    }
    std::lock_guard guard(lock);
    if (drawn.size() >= 512)
        drawn.clear();
    drawn.insert(key, image);
    return image;
}

} // namespace glyphora
