#include "foundation/IndexSelection.h"

#include <gtest/gtest.h>

#include <set>

using namespace glyphora;

namespace {

// Counts notifications and records the state each handler saw.
struct Recorder {
    explicit Recorder(IndexSelection& selection)
        : subscription(selection.onChange([this, &selection] {
              ++calls;
              seen = selection.indices();
          }))
    {
    }
    int calls = 0;
    std::set<std::size_t> seen;
    SimpleNotifier<Void>::SubscriptionPtr subscription;
};

} // namespace

TEST(IndexSelection, ClickSequences)
{
    enum Kind { plain, shift, command };
    struct Click {
        Kind kind;
        std::size_t index;
    };
    struct Case {
        const char* name;
        bool allowEmpty;
        std::vector<Click> clicks;
        std::set<std::size_t> expected;
        std::optional<std::size_t> last;
    };
    const Case cases[] = {
        {"shift extends from the plain click", false, {{plain, 3}, {shift, 6}}, {3, 4, 5, 6}, 6},
        {"second shift extends from the first shift", false, {{plain, 3}, {shift, 6}, {shift, 1}}, {1, 2, 3, 4, 5, 6}, 1},
        {"shift backwards keeps the earlier range", false, {{plain, 8}, {shift, 6}, {shift, 7}}, {6, 7, 8}, 7},
        {"command adds", false, {{plain, 3}, {command, 8}}, {3, 8}, 8},
        {"command removes and keeps last", false, {{plain, 3}, {command, 8}, {command, 3}}, {8}, 8},
        {"shift after command starts at the toggled position", false, {{plain, 1}, {command, 5}, {command, 5}, {shift, 3}}, {1, 3, 4, 5}, 3},
        {"shift without anchor adds the position alone", false, {{shift, 4}}, {4}, 4},
        {"plain click replaces", false, {{plain, 3}, {shift, 6}, {plain, 2}}, {2}, 2},
        {"last one is kept without allowEmpty", false, {{plain, 5}, {command, 5}}, {5}, 5},
        {"last one goes with allowEmpty", true, {{plain, 5}, {command, 5}}, {}, 5},
    };
    for (const auto& c : cases) {
        IndexSelection selection(c.allowEmpty);
        for (const auto& click : c.clicks)
            selection.target(click.index, click.kind == shift, click.kind == command);
        EXPECT_EQ(selection.indices(), c.expected) << c.name;
        EXPECT_EQ(selection.last(), c.last) << c.name;
    }
}

TEST(IndexSelection, RangedWinsOverToggled)
{
    IndexSelection selection(false);
    selection.target(2, false, false);
    selection.target(4, true, true);
    EXPECT_EQ(selection.indices(), (std::set<std::size_t>{2, 3, 4}));
}

TEST(IndexSelection, NotifiesAfterEveryChangeWithTheNewState)
{
    IndexSelection selection(false);
    Recorder recorder(selection);

    selection.selectOnly(5);
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.seen, (std::set<std::size_t>{5}));

    // The refused toggle of the only selected position tells nobody.
    selection.toggle(5);
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_TRUE(selection.isSelected(5));

    selection.appendRangeTo(7);
    EXPECT_EQ(recorder.calls, 2);
    EXPECT_EQ(recorder.seen, (std::set<std::size_t>{5, 6, 7}));

    selection.setIndices({1, 9});
    EXPECT_EQ(recorder.calls, 3);
    EXPECT_EQ(selection.last(), 7u) << "writing the indices leaves last alone";

    selection.reset();
    selection.reset(); // also when already empty
    EXPECT_EQ(recorder.calls, 5);
    EXPECT_TRUE(selection.indices().empty());
    EXPECT_FALSE(selection.last());

    // Releasing the subscription ends the notifications.
    recorder.subscription.reset();
    selection.selectOnly(1);
    EXPECT_EQ(recorder.calls, 5);
}

TEST(IndexSelection, WritingIndicesIgnoresTheEmptyRule)
{
    IndexSelection selection(false);
    selection.selectOnly(2);
    selection.setIndices({});
    EXPECT_TRUE(selection.indices().empty());
}

TEST(IndexSelection, SelectAll)
{
    IndexSelection selection(false);
    selection.selectOnly(9);
    selection.selectAll(5);
    EXPECT_EQ(selection.indices(), (std::set<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(selection.last(), 4u);
    // The anchor stays at 9: a Shift-click at 7 adds 7...9.
    selection.appendRangeTo(7);
    EXPECT_EQ(selection.indices(), (std::set<std::size_t>{0, 1, 2, 3, 4, 7, 8, 9}));

    selection.selectAll(0);
    EXPECT_TRUE(selection.indices().empty());
    EXPECT_FALSE(selection.last());
}

TEST(IndexSelection, ResetClearsTheAnchor)
{
    IndexSelection selection(true);
    selection.selectOnly(3);
    selection.reset();
    selection.appendRangeTo(6);
    EXPECT_EQ(selection.indices(), (std::set<std::size_t>{6}));
}

TEST(IndexSelection, RefusedToggleStillMovesTheAnchor)
{
    IndexSelection selection(false);
    selection.selectOnly(1);
    selection.setIndices({5});
    selection.toggle(5); // refused: 5 is the only selected position
    selection.appendRangeTo(7);
    EXPECT_EQ(selection.indices(), (std::set<std::size_t>{5, 6, 7}));
}
