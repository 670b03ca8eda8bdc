#include "ui/qt/InterfaceFonts.h"

#include "ui/qt/KitFonts.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>

#include <algorithm>
#include <array>

namespace glyphora {

namespace {

QFont::Weight qtWeight(InterfaceStyle::FontWeight weight)
{
    switch (weight) {
    case InterfaceStyle::FontWeight::regular:
        return QFont::Normal;
    case InterfaceStyle::FontWeight::medium:
        return QFont::Medium;
    case InterfaceStyle::FontWeight::semibold:
        return QFont::DemiBold;
    case InterfaceStyle::FontWeight::bold:
        return QFont::Bold;
    }
    return QFont::Normal;
}

QFont makeFont(InterfaceStyle::FontRole role)
{
    const auto spec = InterfaceStyle::fontSpec(role);
    // The desktop's small size: 11/13 of the interface font, at least 9.
    const double size = spec.size > 0 ? spec.size : std::max(9.0, kitFontSize(QApplication::font()) * 11.0 / 13.0);
    return kitFont(size, qtWeight(spec.weight));
}

} // namespace

const QFont& interfaceFont(InterfaceStyle::FontRole role)
{
    constexpr std::size_t roles = std::size_t(InterfaceStyle::FontRole::tiny) + 1;
    static const std::array<QFont, roles> fonts = [] {
        std::array<QFont, roles> made;
        for (std::size_t index = 0; index < roles; ++index)
            made[index] = makeFont(InterfaceStyle::FontRole(index));
        return made;
    }();
    return fonts[std::size_t(role)];
}

QEasingCurve easingCurve(const InterfaceStyle::TimingCurve& curve)
{
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(QPointF(curve.c1x, curve.c1y), QPointF(curve.c2x, curve.c2y), QPointF(1, 1));
    return easing;
}

QGraphicsDropShadowEffect* makeShadowEffect(const InterfaceStyle::ShadowSpec& shadow, QObject* parent)
{
    auto* effect = new QGraphicsDropShadowEffect(parent);
    effect->setColor(QColor(0, 0, 0, int(shadow.opacity * 255 + 0.5)));
    effect->setOffset(shadow.offsetX, shadow.offsetY);
    effect->setBlurRadius(shadow.blurRadius);
    return effect;
}

} // namespace glyphora
