#include "ui/theme/qt/KitFonts.h"

#include <QApplication>

namespace glyphora {

namespace {
// Qt's points are 1/72 inch at 96 pixels per inch.
constexpr double pointsPerPixel = 72.0 / 96.0;
} // namespace

QFont kitFont(double size, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setWeight(weight);
    return withKitFontSize(font, size);
}

double kitFontSize(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() / pointsPerPixel;
}

QFont withKitFontSize(QFont font, double size)
{
    font.setPointSizeF(size * pointsPerPixel);
    return font;
}

} // namespace glyphora
