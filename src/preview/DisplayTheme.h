#pragma once
// The colours of a preview are the display theme of the interface layer: one
// type, so that previews and the theme manager hand the same value around.
// The foreground also fills exported glyphs.

#include "ui/theme/DisplayTheme.h"
