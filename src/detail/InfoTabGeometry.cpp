#include "detail/InfoTabGeometry.h"

#include <algorithm>

namespace glyphora {

InfoTabGeometry InfoTabGeometry::forWidth(double viewWidth)
{
    InfoTabGeometry g;
    const double notesLimit = std::max(0.0, viewWidth - 2 * kGap);
    g.tableWidth = std::clamp(notesLimit - 2 * kNotesOutset, 300.0, 600.0);
    g.notesWidth = std::min(g.tableWidth + 2 * kNotesOutset, notesLimit);
    return g;
}

} // namespace glyphora
