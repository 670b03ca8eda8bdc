#pragma once
// The format icon that the font table shows for a row whose fonts share one
// coarse format, and the mixed icon for a row whose fonts have several (or
// none): one picture for dark and one for light themes, shown untinted. The
// pictures live with the program's images; this table names them.

#include "parsing/BasicFontFormat.h"
#include "ui/theme/ImageResource.h"

#include <vector>

namespace glyphora {

// The icon of a format for a dark (isDark) or light theme. Each resource is
// made once and shared: asking again answers the same object. Any thread.
const ImageResource& kindIcon(const BasicFontFormat& format, bool isDark);
// The icon of a row whose fonts have no single format.
const ImageResource& mixedKindIcon(bool isDark);
// Every kind icon, so that a test can prove that each one ships.
const std::vector<ImageResource>& allKindIcons();

} // namespace glyphora
