#include "ui/grid/qt/GridCell.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

namespace glyphora {

bool GridCell::reportsClicks() const
{
    if (!shouldHandleEvents || !delegate)
        return false;
    if (!isValid) {
        Support::logger().error({"Cell invalidated"});
        return false;
    }
    return true;
}

void GridCell::notifyClick(Qt::KeyboardModifiers modifiers)
{
    if (reportsClicks())
        delegate->gridCellClicked(*this, modifiers);
}

void GridCell::notifyRightClick(QPoint globalPosition)
{
    if (reportsClicks())
        delegate->gridCellRightClicked(*this, globalPosition);
}

void GridCell::notifyActivationClick()
{
    if (reportsClicks())
        delegate->gridCellActivationClicked(*this);
}

void GridCell::notifyActivationShiftClick()
{
    if (reportsClicks())
        delegate->gridCellActivationShiftClicked(*this);
}

void GridCell::notifyDoubleClick()
{
    if (reportsClicks())
        delegate->gridCellDoubleClicked(*this);
}

void GridCell::notifyActionClick()
{
    if (reportsClicks())
        delegate->gridCellActionClicked(*this);
}

void GridCell::notifyFamilyClick()
{
    if (reportsClicks())
        delegate->gridCellFamilyClicked(*this);
}

void GridCell::notifyDragStarted()
{
    if (reportsClicks())
        delegate->gridCellDragStarted(*this);
}

} // namespace glyphora
