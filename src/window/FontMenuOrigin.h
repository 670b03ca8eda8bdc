#pragma once
// Where a font list's context menu was opened, as the font menus read it
// (FontDelegate::Origin). The grid and the table share the rule, so that a
// right click on a font gives the same menu in both: the font under the
// pointer is named whenever there is one, and the menu takes its one-font
// form when it concerns one font, or when that named font is among several
// selected ones (FontDelegate::menu looks it up).

#include "fileops/TagMenu.h"
#include "lists/FontMenuClick.h"

namespace glyphora {

// The origin as the font menus take it (FontDelegate::Origin).
using FontMenuOrigin = TagMenu::Origin;

FontMenuOrigin fontMenuOrigin(const FontMenuClick& click);

} // namespace glyphora
