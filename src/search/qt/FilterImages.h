#pragma once
// The template images of the filter bar's buttons, drawn in code: alpha
// masks 16 × 16 points at the given device pixel ratio, tinted by the
// buttons that show them. A name this bar does not use gives a null image.

#include <QImage>
#include <QString>

namespace glyphora {

QImage filterTemplateImage(const QString& name, qreal devicePixelRatio);

} // namespace glyphora
