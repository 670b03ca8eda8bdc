#include "ui/qt/GridCell.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

namespace glyphora {

void GridCell::notifyClick(Qt::KeyboardModifiers modifiers)
{
    if (!shouldHandleEvents || !delegate)
        return;
    if (!isValid) {
        Support::logger().error({"Cell invalidated"});
        return;
    }
    delegate->gridCellClicked(*this, modifiers);
}

void GridCell::notifyRightClick(QPoint globalPosition)
{
    if (!shouldHandleEvents || !delegate)
        return;
    if (!isValid) {
        Support::logger().error({"Cell invalidated"});
        return;
    }
    delegate->gridCellRightClicked(*this, globalPosition);
}

} // namespace glyphora
