#include "ui/theme/qt/ColorResolution.h"

#include <algorithm>

namespace glyphora {

SRGBColor toSRGB(const QColor& color)
{
    if (!color.isValid())
        return SRGBColor{0, 0, 0, 0};
    const QColor rgb = color.toRgb();
    return SRGBColor{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor toQColor(const SRGBColor& color)
{
    auto clamp = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
    return QColor::fromRgbF(clamp(color.red), clamp(color.green), clamp(color.blue), clamp(color.alpha));
}

SRGBColor resolved(QPalette::ColorRole role, const QPalette& appearance, QPalette::ColorGroup group)
{
    return toSRGB(appearance.color(group, role));
}

} // namespace glyphora
