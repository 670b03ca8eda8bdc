#pragma once
// Pictures of what a widget test drove, for a person to look at: a PNG of the
// widget as drawn, written into $GLYPHORA_TEST_SHOTS when that is set.

#include <QImage>
#include <QString>

class QWidget;

namespace glyphora::testing {

// Writes <folder>/<name>.png; does nothing when GLYPHORA_TEST_SHOTS is unset.
// Returns the file written, or an empty string.
QString saveShot(QWidget& widget, const QString& name);

// What `widget` shows as part of its window, in the widget's coordinates.
// A grab of the widget alone would hide a child that its window draws in
// the wrong place (a painted cell placed by the window instead of its view).
QImage shownInWindow(QWidget& widget);

} // namespace glyphora::testing
