#pragma once
// The kit's fonts. The kit measures in device-independent pixels, and so do
// its font sizes: a "13" font is 13 pixels high, which Qt calls 9.75 points.
// Fonts are the application's interface family at the given size and weight.

#include <QFont>

namespace glyphora {

QFont kitFont(double size, QFont::Weight weight = QFont::Normal);
// The size of a font, in the kit's units.
double kitFontSize(const QFont& font);
// The same font at another size, in the kit's units.
QFont withKitFontSize(QFont font, double size);

} // namespace glyphora
