#pragma once
// The small template images of the cells' indicators, drawn in code: alpha
// masks 14 × 14 points at the given device pixel ratio, to be tinted by
// whoever shows them. The names are those of CellConfig's activation images.

#include <QImage>
#include <QString>

namespace glyphora {

// A null image for a name this program has no picture of.
QImage templateImage(const QString& name, qreal devicePixelRatio);
// The template filled with the colour where it is opaque.
QImage tintedTemplateImage(const QString& name, const QColor& tint, qreal devicePixelRatio);

} // namespace glyphora
