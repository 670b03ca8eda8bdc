#pragma once
// A font sample drawn at once for paper, in the print theme's colours: the
// printed pages cannot wait for the render queue. Main thread.

#include "library/FontItem.h"
#include "preview/DisplayConfig.h"

#include <QImage>

namespace glyphora {

// The sample of `item` for an area of width × height points at `scale`
// pixels per point; a null image when nothing can be drawn.
QImage printedPreview(const FontItem& item, const DisplayConfig& config, double width, double height, double scale);

} // namespace glyphora
