#pragma once
// The look the inspector rows share: the row's name at 12 px, medium weight,
// as plain text, and the label colours of the current theme (the primary
// label colour, and the secondary and tertiary ones drawn from it).

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace glyphora {

namespace EditorRowStyle {

// The UI font at a pixel size and weight. Qt 6.4 cannot turn on OpenType
// features in a QFont, so figures are the plain UI font's.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
// A label for the row's name: plain text, never squeezed.
QLabel* makeName(const QString& name, QWidget* parent);
// The theme's label colour at full, secondary (0.55) or tertiary (0.3) strength.
QColor primary();
QColor secondary();
QColor tertiary();
// The colour as the label's text colour; an unchanged colour costs nothing.
void setTextColor(QLabel* label, const QColor& color);

} // namespace EditorRowStyle

} // namespace glyphora
