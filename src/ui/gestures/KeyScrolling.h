#pragma once
// Keyboard scrolling shared by the font grid, the detail tabs and the pairing
// studio. A navigation key becomes one of twenty text-navigation commands,
// and each command one of four moves of a KeyScrollable. The Qt side
// (ui/gestures/qt/KeyScroller) turns a key event into a NavigationKey; what follows is
// here, without Qt.

#include <cstdint>
#include <optional>

namespace glyphora {

// How far a vertical move goes.
enum class KeyScrollStep : std::uint8_t { line, page, document };

// What a view does on a move; every operation does nothing unless overridden.
class KeyScrollable {
public:
    virtual ~KeyScrollable() = default;
    virtual void moveDown(KeyScrollStep) {}
    virtual void moveUp(KeyScrollStep) {}
    virtual void moveToPrevious() {}
    virtual void moveToNext() {}
};

// The standard navigation commands a key can be bound to; the selection
// variants act as the plain ones.
enum class KeyScrollCommand : std::uint8_t {
    moveDown,
    moveDownAndModifySelection,
    moveUp,
    moveUpAndModifySelection,
    scrollPageDown,
    pageDownAndModifySelection,
    moveToEndOfParagraph,
    scrollPageUp,
    pageUpAndModifySelection,
    moveToBeginningOfParagraph,
    scrollToEndOfDocument,
    moveToEndOfDocument,
    scrollToBeginningOfDocument,
    moveToBeginningOfDocument,
    moveRight,
    moveRightAndModifySelection,
    moveToEndOfLine,
    moveLeft,
    moveLeftAndModifySelection,
    moveToBeginningOfLine,
};
inline constexpr int keyScrollCommandCount = 20;

enum class NavigationKey : std::uint8_t { up, down, left, right, pageUp, pageDown, home, end };

struct NavigationModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    // Any other modifier (Meta) is held: such a key is not ours.
    bool other = false;
};

// The command a key is bound to, or none. The bindings: arrows move by a
// line or an item, Alt with Up/Down by a page, Control with Left/Right to the
// first or last item, Page Up/Down by a page, Home/End and Control with
// Home/End to the ends. Shift changes nothing but the command's name.
std::optional<KeyScrollCommand> keyScrollCommand(NavigationKey key, NavigationModifiers modifiers);

// Calls the command's move on the target.
void perform(KeyScrollCommand command, KeyScrollable& target);

// The grid's vertical moves as scrolling (it moves no selection): the index
// of the cell to show at the top after the move. scrollPos is the index of
// the cell at the top now; a page is `cols` times the rows that fit in the
// visible height (none when cells are under 1 pt high). The result may lie
// outside the grid (below 0 going up, the cell count at the end): the grid's
// scrolling clamps it.
struct GridScrollMetrics {
    std::int64_t scrollPos = 0;
    std::int64_t cols = 1;
    std::int64_t cellCount = 0;
    double visibleHeight = 0;
    double cellHeight = 0;
};
std::int64_t gridScrollIndex(const GridScrollMetrics& grid, bool down, KeyScrollStep step);

} // namespace glyphora
