#include "ui/gestures/KeyScrolling.h"

#include <cmath>

namespace glyphora {

namespace {

// What a key is bound to alone, with Shift, with Control (Shift or not) and
// with Alt (Shift or not).
struct KeyBinding {
    KeyScrollCommand plain;
    KeyScrollCommand shifted;
    std::optional<KeyScrollCommand> control;
    std::optional<KeyScrollCommand> alt;
};

KeyBinding bindingOf(NavigationKey key)
{
    using C = KeyScrollCommand;
    switch (key) {
    case NavigationKey::down: return {C::moveDown, C::moveDownAndModifySelection, {}, C::moveToEndOfParagraph};
    case NavigationKey::up: return {C::moveUp, C::moveUpAndModifySelection, {}, C::moveToBeginningOfParagraph};
    case NavigationKey::right: return {C::moveRight, C::moveRightAndModifySelection, C::moveToEndOfLine, {}};
    case NavigationKey::left: return {C::moveLeft, C::moveLeftAndModifySelection, C::moveToBeginningOfLine, {}};
    case NavigationKey::pageDown: return {C::scrollPageDown, C::pageDownAndModifySelection, {}, {}};
    case NavigationKey::pageUp: return {C::scrollPageUp, C::pageUpAndModifySelection, {}, {}};
    case NavigationKey::end: return {C::scrollToEndOfDocument, C::scrollToEndOfDocument, C::moveToEndOfDocument, {}};
    case NavigationKey::home:
        return {C::scrollToBeginningOfDocument, C::scrollToBeginningOfDocument, C::moveToBeginningOfDocument, {}};
    }
    return {C::moveDown, C::moveDown, {}, {}};
}

} // namespace

std::optional<KeyScrollCommand> keyScrollCommand(NavigationKey key, NavigationModifiers modifiers)
{
    if (modifiers.other || (modifiers.control && modifiers.alt))
        return std::nullopt;
    const KeyBinding binding = bindingOf(key);
    if (modifiers.control)
        return binding.control;
    if (modifiers.alt)
        return binding.alt;
    return modifiers.shift ? binding.shifted : binding.plain;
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
