#include "ui/gestures/KeyScrolling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

// Records the moves it is asked for, as text.
struct RecordingScrollable : KeyScrollable {
    std::vector<std::string> moves;
    static std::string stepName(KeyScrollStep step)
    {
        return step == KeyScrollStep::line ? "line" : step == KeyScrollStep::page ? "page" : "document";
    }
    void moveDown(KeyScrollStep step) override { moves.push_back("down " + stepName(step)); }
    void moveUp(KeyScrollStep step) override { moves.push_back("up " + stepName(step)); }
    void moveToPrevious() override { moves.push_back("previous"); }
    void moveToNext() override { moves.push_back("next"); }
};

TEST(KeyScrolling, EveryCommandReachesItsMove)
{
    using C = KeyScrollCommand;
    const struct {
        C command;
        const char* move;
    } cases[] = {
        {C::moveDown, "down line"},
        {C::moveDownAndModifySelection, "down line"},
        {C::moveUp, "up line"},
        {C::moveUpAndModifySelection, "up line"},
        {C::scrollPageDown, "down page"},
        {C::pageDownAndModifySelection, "down page"},
        {C::moveToEndOfParagraph, "down page"},
        {C::scrollPageUp, "up page"},
        {C::pageUpAndModifySelection, "up page"},
        {C::moveToBeginningOfParagraph, "up page"},
        {C::scrollToEndOfDocument, "down document"},
        {C::moveToEndOfDocument, "down document"},
        {C::scrollToBeginningOfDocument, "up document"},
        {C::moveToBeginningOfDocument, "up document"},
        {C::moveRight, "next"},
        {C::moveRightAndModifySelection, "next"},
        {C::moveToEndOfLine, "next"},
        {C::moveLeft, "previous"},
        {C::moveLeftAndModifySelection, "previous"},
        {C::moveToBeginningOfLine, "previous"},
    };
    static_assert(std::size(cases) == keyScrollCommandCount);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        RecordingScrollable target;
        perform(c.command, target);
        EXPECT_EQ(target.moves, std::vector<std::string>{c.move});
    }
    // The defaults do nothing and are safe to call.
    KeyScrollable defaults;
    for (const auto& c : cases)
        perform(c.command, defaults);
}

TEST(KeyScrolling, KeysAreBoundToTheirCommands)
{
    using C = KeyScrollCommand;
    using K = NavigationKey;
    const NavigationModifiers none{}, shift{true}, control{false, true}, alt{false, false, true},
        controlShift{true, true}, meta{false, false, false, true}, controlAlt{false, true, true};
    const struct {
        const char* name;
        K key;
        NavigationModifiers modifiers;
        std::optional<C> command;
    } cases[] = {
        {"down", K::down, none, C::moveDown},
        {"shift down", K::down, shift, C::moveDownAndModifySelection},
        {"up", K::up, none, C::moveUp},
        {"shift up", K::up, shift, C::moveUpAndModifySelection},
        {"alt down", K::down, alt, C::moveToEndOfParagraph},
        {"alt up", K::up, alt, C::moveToBeginningOfParagraph},
        {"right", K::right, none, C::moveRight},
        {"shift right", K::right, shift, C::moveRightAndModifySelection},
        {"left", K::left, none, C::moveLeft},
        {"shift left", K::left, shift, C::moveLeftAndModifySelection},
        {"control right", K::right, control, C::moveToEndOfLine},
        {"control left", K::left, control, C::moveToBeginningOfLine},
        {"page down", K::pageDown, none, C::scrollPageDown},
        {"shift page down", K::pageDown, shift, C::pageDownAndModifySelection},
        {"page up", K::pageUp, none, C::scrollPageUp},
        {"shift page up", K::pageUp, shift, C::pageUpAndModifySelection},
        {"end", K::end, none, C::scrollToEndOfDocument},
        {"shift end", K::end, shift, C::scrollToEndOfDocument},
        {"home", K::home, none, C::scrollToBeginningOfDocument},
        {"control end", K::end, control, C::moveToEndOfDocument},
        {"control shift end", K::end, controlShift, C::moveToEndOfDocument},
        {"control home", K::home, control, C::moveToBeginningOfDocument},
        {"control down is not ours", K::down, control, std::nullopt},
        {"control page down is not ours", K::pageDown, control, std::nullopt},
        {"meta down is not ours", K::down, meta, std::nullopt},
        {"control alt left is not ours", K::left, controlAlt, std::nullopt},
        {"alt home is not ours", K::home, alt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyScrollCommand(c.key, c.modifiers), c.command);
    }
}

// Shift changes the name of a command, never where it goes.
TEST(KeyScrolling, ShiftMovesAsThePlainKey)
{
    using K = NavigationKey;
    for (K key : {K::up, K::down, K::left, K::right, K::pageUp, K::pageDown, K::home, K::end}) {
        for (bool control : {false, true}) {
            const auto plain = keyScrollCommand(key, {false, control});
            const auto shifted = keyScrollCommand(key, {true, control});
            ASSERT_EQ(plain.has_value(), shifted.has_value());
            if (!plain)
                continue;
            RecordingScrollable a, b;
            perform(*plain, a);
            perform(*shifted, b);
            EXPECT_EQ(a.moves, b.moves);
        }
    }
}

TEST(KeyScrolling, GridScrollsByRowsPagesAndToTheEnds)
{
    // 4 columns, cell 40 at the top, 100 cells; 250 pt visible over 60 pt
    // cells: 4.17 rows, so a page is trunc(4 × 4.17) = 16 cells.
    const GridScrollMetrics grid{40, 4, 100, 250, 60};
    const struct {
        const char* name;
        GridScrollMetrics grid;
        bool down;
        KeyScrollStep step;
        std::int64_t index;
    } cases[] = {
        {"line down", grid, true, KeyScrollStep::line, 44},
        {"line up", grid, false, KeyScrollStep::line, 36},
        {"page down", grid, true, KeyScrollStep::page, 56},
        {"page up", grid, false, KeyScrollStep::page, 24},
        {"end: the cell count, past the last cell", grid, true, KeyScrollStep::document, 100},
        {"home", grid, false, KeyScrollStep::document, 0},
        {"up at the top asks for a negative index", {0, 4, 100, 250, 60}, false, KeyScrollStep::line, -4},
        {"cells under a point: a page does not move", {40, 4, 100, 250, 0.5}, true, KeyScrollStep::page, 40},
        {"no height at all", {40, 4, 100, 250, 0}, false, KeyScrollStep::page, 40},
        {"a height that is not a number", {40, 4, 100, std::nan(""), 60}, true, KeyScrollStep::page, 40},
        {"an endless visible height", {40, 4, 100, std::numeric_limits<double>::infinity(), 60}, true,
         KeyScrollStep::page, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gridScrollIndex(c.grid, c.down, c.step), c.index);
    }
}

} // namespace
