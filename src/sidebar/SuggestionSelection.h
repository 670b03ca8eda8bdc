#pragma once
// Which row of a suggestion list is selected, kept apart from the rows' views.
// The keyboard moves the selection without wrapping (Down on the last row
// keeps it; with nothing selected Down takes the first row and Up the last);
// the pointer makes the row it entered the selection only once it moves
// there, so a keyboard selection survives a resting pointer; leaving the
// rows clears the selection. The list is replaced as a whole, which clears
// the selection and forgets the entered row. Main thread only.

#include <cstddef>
#include <optional>

namespace glyphora {

class SuggestionSelection {
public:
    using Row = std::optional<std::size_t>;

    std::size_t count() const { return count_; }
    const Row& selected() const { return selected_; }
    const Row& hovered() const { return hovered_; }

    // A new list of `count` rows: nothing selected, no row entered.
    void reset(std::size_t count);
    // Selects the row (none, or a row of the list); an index past the end
    // selects nothing.
    void select(Row row);
    // The first row, or nothing when the list is empty.
    void selectFirst();

    // The keyboard.
    void moveUp() { moveBy(-1); }
    void moveDown() { moveBy(+1); }
    void moveBy(int offset);

    // The pointer: it entered a row (none when it entered no row), moved
    // inside the rows, or left the row it was in.
    void mouseEntered(Row row);
    void mouseMoved();
    void mouseExited();

private:
    std::size_t count_ = 0;
    Row selected_;
    Row hovered_;
};

} // namespace glyphora
