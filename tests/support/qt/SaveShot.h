#pragma once
// Pictures of what a widget test drove, for a person to look at: a PNG of the
// widget as drawn, written into $GLYPHORA_TEST_SHOTS when that is set.

#include <QString>

class QWidget;

namespace glyphora::testing {

// Writes <folder>/<name>.png; does nothing when GLYPHORA_TEST_SHOTS is unset.
// Returns the file written, or an empty string.
QString saveShot(QWidget& widget, const QString& name);

} // namespace glyphora::testing
