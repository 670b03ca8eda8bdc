#pragma once
// Pictures of a control in each look a person should check: the day theme,
// the night theme, and right to left (day). Each is built anew by the
// factory inside a host filled with the theme's Base colour, so that the
// control reads the theme in force as it is made and painted.

#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace glyphora::testing {

// Writes <name>-day, <name>-night and <name>-rtl (when GLYPHORA_TEST_SHOTS is
// set), then makes the day theme current again. The factory gets the host as
// the parent and may drive the control before it is shot through prepare.
void saveThemedShots(const QString& name, QSize size, const std::function<QWidget*(QWidget* host)>& make,
                     const std::function<void(QWidget* control)>& prepare = {});

} // namespace glyphora::testing
