#include "ui/controls/SwitcherRules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphora;

namespace {
using SwitcherBorder = SwitcherOutcome::Border;
} // namespace

TEST(SwitcherRules, AfterAClick)
{
    // `before` is the state after the user's click toggled segment `index`.
    struct Case {
        const char* name;
        SwitcherRules rules;
        std::vector<bool> before;
        std::size_t index;
        std::vector<bool> after;
        SwitcherOutcome outcome;
    };
    const SwitcherRules single;
    const SwitcherRules repeat{false, false, true};
    const SwitcherRules multi{true, false, false};
    const SwitcherRules multiEmpty{true, true, false};
    const SwitcherRules singleEmpty{false, true, false};
    const Case cases[] = {
        {"single: another segment", single, {true, true, false}, 1, {false, true, false},
         {SwitcherBorder::show, {0}, false, true}},
        {"single: the chosen one again is refused silently", single, {false, false, false}, 0,
         {true, false, false}, {SwitcherBorder::unchanged, {}, true, false}},
        {"single, repeat: the chosen one again acts", repeat, {false, false, false}, 0, {true, false, false},
         {SwitcherBorder::unchanged, {}, true, true}},
        {"single, empty allowed: un-choosing", singleEmpty, {false, false, false}, 0, {false, false, false},
         {SwitcherBorder::hide, {}, false, true}},
        {"multi: choosing a second", multi, {true, false, true}, 2, {true, false, true},
         {SwitcherBorder::show, {}, false, true}},
        {"multi: un-choosing one of two", multi, {false, false, true}, 0, {false, false, true},
         {SwitcherBorder::hide, {}, false, true}},
        {"multi: un-choosing the last is refused", multi, {false, false, false}, 1, {false, true, false},
         {SwitcherBorder::unchanged, {}, true, false}},
        {"multi, empty allowed: un-choosing the last", multiEmpty, {false, false, false}, 1,
         {false, false, false}, {SwitcherBorder::hide, {}, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> on = c.before;
        EXPECT_EQ(switcherChanged(c.rules, on, c.index), c.outcome);
        EXPECT_EQ(on, c.after);
    }
}

TEST(SwitcherRules, SelectAndDeselectByProgram)
{
    const SwitcherRules single;
    const SwitcherRules repeat{false, false, true};
    std::vector<bool> on{false, true, false};

    for (long index : {-1L, 3L}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(switcherSelect(single, on, index));
        EXPECT_FALSE(switcherDeselect(single, on, index));
    }
    EXPECT_EQ(on, (std::vector<bool>{false, true, false}));

    // The chosen segment again: nothing, unless the action repeats.
    EXPECT_FALSE(switcherSelect(single, on, 1));
    const auto again = switcherSelect(repeat, on, 1);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->acts);

    const auto moved = switcherSelect(single, on, 2);
    ASSERT_TRUE(moved);
    EXPECT_EQ(on, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(moved->turnedOff, std::vector<std::size_t>{1});

    // Un-choosing the only chosen segment turns it on again at once.
    const auto refused = switcherDeselect(single, on, 2);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->turnedBackOn);
    EXPECT_FALSE(refused->acts);
    EXPECT_EQ(on, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(switcherDeselect(single, on, 0));

    EXPECT_EQ(switcherSelectedIndices({true, false, true}), (std::vector<std::size_t>{0, 2}));
    EXPECT_TRUE(switcherSelectedIndices({}).empty());
}
