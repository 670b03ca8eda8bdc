#include "ui/KeyScrolling.h"

#include <cmath>

namespace glyphora {

std::optional<KeyScrollCommand> keyScrollCommand(NavigationKey key, NavigationModifiers modifiers)
{
    using C = KeyScrollCommand;
    if (modifiers.other || (modifiers.control && modifiers.alt))
        return std::nullopt;
    const bool shift = modifiers.shift;
    switch (key) {
    case NavigationKey::down:
        if (modifiers.control)
            return std::nullopt;
        if (modifiers.alt)
            return C::moveToEndOfParagraph;
        return shift ? C::moveDownAndModifySelection : C::moveDown;
    case NavigationKey::up:
        if (modifiers.control)
            return std::nullopt;
        if (modifiers.alt)
            return C::moveToBeginningOfParagraph;
        return shift ? C::moveUpAndModifySelection : C::moveUp;
    case NavigationKey::right:
        if (modifiers.alt)
            return std::nullopt;
        if (modifiers.control)
            return C::moveToEndOfLine;
        return shift ? C::moveRightAndModifySelection : C::moveRight;
    case NavigationKey::left:
        if (modifiers.alt)
            return std::nullopt;
        if (modifiers.control)
            return C::moveToBeginningOfLine;
        return shift ? C::moveLeftAndModifySelection : C::moveLeft;
    case NavigationKey::pageDown:
        if (modifiers.control || modifiers.alt)
            return std::nullopt;
        return shift ? C::pageDownAndModifySelection : C::scrollPageDown;
    case NavigationKey::pageUp:
        if (modifiers.control || modifiers.alt)
            return std::nullopt;
        return shift ? C::pageUpAndModifySelection : C::scrollPageUp;
    case NavigationKey::end:
        if (modifiers.alt)
            return std::nullopt;
        return modifiers.control ? C::moveToEndOfDocument : C::scrollToEndOfDocument;
    case NavigationKey::home:
        if (modifiers.alt)
            return std::nullopt;
        return modifiers.control ? C::moveToBeginningOfDocument : C::scrollToBeginningOfDocument;
    }
    return std::nullopt;
}

void perform(KeyScrollCommand command, KeyScrollable& target)
{
    using C = KeyScrollCommand;
    switch (command) {
    case C::moveDown:
    case C::moveDownAndModifySelection:
        return target.moveDown(KeyScrollStep::line);
    case C::moveUp:
    case C::moveUpAndModifySelection:
        return target.moveUp(KeyScrollStep::line);
    case C::scrollPageDown:
    case C::pageDownAndModifySelection:
    case C::moveToEndOfParagraph:
        return target.moveDown(KeyScrollStep::page);
    case C::scrollPageUp:
    case C::pageUpAndModifySelection:
    case C::moveToBeginningOfParagraph:
        return target.moveUp(KeyScrollStep::page);
    case C::scrollToEndOfDocument:
    case C::moveToEndOfDocument:
        return target.moveDown(KeyScrollStep::document);
    case C::scrollToBeginningOfDocument:
    case C::moveToBeginningOfDocument:
        return target.moveUp(KeyScrollStep::document);
    case C::moveRight:
    case C::moveRightAndModifySelection:
    case C::moveToEndOfLine:
        return target.moveToNext();
    case C::moveLeft:
    case C::moveLeftAndModifySelection:
    case C::moveToBeginningOfLine:
        return target.moveToPrevious();
    }
}

std::int64_t gridScrollIndex(const GridScrollMetrics& grid, bool down, KeyScrollStep step)
{
    switch (step) {
    case KeyScrollStep::line:
        return down ? grid.scrollPos + grid.cols : grid.scrollPos - grid.cols;
    case KeyScrollStep::page: {
        // A NaN height or one below a point turns a page into no move.
        const double rows = grid.cellHeight >= 1 ? grid.visibleHeight / grid.cellHeight : 0;
        const double move = std::trunc(static_cast<double>(grid.cols) * rows);
        // Past what a cell index can hold, a page means nothing sensible.
        const auto offset = std::isfinite(move) && std::fabs(move) < 0x1p62 ? static_cast<std::int64_t>(move) : 0;
        return down ? grid.scrollPos + offset : grid.scrollPos - offset;
    }
    case KeyScrollStep::document:
        return down ? grid.cellCount : 0;
    }
    return grid.scrollPos;
}

} // namespace glyphora
