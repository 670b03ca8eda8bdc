#pragma once
// The desktop's colours, as an application palette holds them, frozen into
// the Qt-free snapshot that the high-contrast themes are built from.

#include "ui/theme/SystemColors.h"

#include <QPalette>

namespace glyphora {

// The snapshot of the palette's active colours: text on Text over Base,
// labels in WindowText and PlaceholderText, controls over Button, the accent
// in Highlight.
SystemColors systemColorsFromPalette(const QPalette& palette);

} // namespace glyphora
