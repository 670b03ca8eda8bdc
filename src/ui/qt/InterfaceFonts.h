#pragma once
// The shared style values (ui/InterfaceStyle.h) as Qt objects: the fonts of
// the text roles, made once per process on first use, the timing curves and
// drop-shadow effects. Main thread.

#include "ui/InterfaceStyle.h"

#include <QEasingCurve>
#include <QFont>

class QGraphicsDropShadowEffect;
class QObject;

namespace glyphora {

// The font of the role, in the application's interface family.
const QFont& interfaceFont(InterfaceStyle::FontRole role);
QEasingCurve easingCurve(const InterfaceStyle::TimingCurve& curve);
// A new effect drawing the shadow; the parent owns it.
QGraphicsDropShadowEffect* makeShadowEffect(const InterfaceStyle::ShadowSpec& shadow, QObject* parent);

} // namespace glyphora
