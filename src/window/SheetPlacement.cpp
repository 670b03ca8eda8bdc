#include "window/SheetPlacement.h"

#include "foundation/Logger.h"

namespace glyphora {

Rect SheetPlacement::sheetRect(const Rect& proposed, std::optional<double> contentHeight, double topOffset)
{
    if (!contentHeight) {
        Logger::error({"Could not get window contentView"});
        return proposed;
    }
    return Rect{Point{proposed.origin.x, *contentHeight - topOffset}, Size{proposed.size.width, 0}};
}

} // namespace glyphora
