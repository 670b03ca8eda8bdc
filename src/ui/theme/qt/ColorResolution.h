#pragma once
// The bridge between Qt's colours and the colour toolkit of the engine. On
// this desktop a colour that depends on the appearance (light or dark) is a
// palette role: resolving it for an appearance means reading the role from
// that appearance's palette.

#include "foundation/SRGBColor.h"

#include <QColor>
#include <QPalette>

namespace glyphora {

// The colour in sRGB; a colour with no sRGB form (an invalid QColor) is
// transparent black.
SRGBColor toSRGB(const QColor& color);
QColor toQColor(const SRGBColor& color);

// The role's colour as it looks in `appearance`, in sRGB.
SRGBColor resolved(QPalette::ColorRole role, const QPalette& appearance,
                   QPalette::ColorGroup group = QPalette::Active);

} // namespace glyphora
