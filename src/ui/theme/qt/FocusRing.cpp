#include "ui/theme/qt/FocusRing.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/theme/qt/LegibleColours.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace glyphora::focusring {

QColor colour(const QColor& background)
{
    return legibleOn(toQColor(Theme::current().Primary), background);
}

QColor backgroundOf(const QWidget& widget)
{
    for (const QWidget* at = &widget; at; at = at->parentWidget()) {
        if (const auto* container = dynamic_cast<const ContainerView*>(at); container && container->color())
            return *container->color();
        if (at->autoFillBackground() || at->isWindow())
            return at->palette().color(at->backgroundRole());
    }
    return widget.palette().color(QPalette::Window);
}

void paint(QPainter& painter, const QRectF& rect, double radius, const QColor& background)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour(background), lineWidth));
    const double inset = lineWidth / 2;
    const QRectF ring = rect.adjusted(inset, inset, -inset, -inset);
    const double corner = std::clamp(radius - inset, 0.0, std::min(ring.width(), ring.height()) / 2);
    painter.drawRoundedRect(ring, corner, corner);
    painter.restore();
}

} // namespace glyphora::focusring
