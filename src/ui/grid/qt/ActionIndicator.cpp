#include "ui/grid/qt/ActionIndicator.h"

#include "ui/theme/qt/ImageResourceCache.h"

#include <QPainter>
#include <QPainterPath>

namespace glyphora {

ActionIndicator::ActionIndicator(ImageResource icon, bool isRTL) : icon(std::move(icon)), isRTL(isRTL) {}

ActionIndicatorGeometry ActionIndicator::geometry() const
{
    return {{host_.width(), host_.height()}, isRTL};
}

void ActionIndicator::updateContents()
{
    triangleColor_ = highlightColor;
    if (displayedIcon_ == icon && displayedIconColor_ == iconColor)
        return;
    iconImage_ = ImageResourceCache::shared().image(icon, iconColor);
    ++iconRenders_;
    displayedIcon_ = icon;
    displayedIconColor_ = iconColor;
}

bool ActionIndicator::contains(QPointF point) const
{
    return geometry().contains({point.x(), point.y()});
}

void ActionIndicator::paint(QPainter& painter) const
{
    const ActionIndicatorGeometry g = geometry();
    QPainterPath triangle;
    const Point a = g.triangle(0);
    const Point b = g.triangle(1);
    const Point c = g.triangle(2);
    triangle.moveTo(a.x, a.y);
    triangle.lineTo(b.x, b.y);
    triangle.lineTo(c.x, c.y);
    triangle.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(triangle, triangleColor_);
    if (!iconImage_.isNull()) {
        const Rect r = g.iconRect();
        // Centred without scaling, as the icon was drawn for its size.
        const QSizeF own = iconImage_.deviceIndependentSize();
        const QPointF topLeft(r.origin.x + (r.size.width - own.width()) / 2,
                              r.origin.y + (r.size.height - own.height()) / 2);
        painter.drawImage(topLeft, iconImage_);
    }
    painter.restore();
}

} // namespace glyphora
