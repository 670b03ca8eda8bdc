// The container that stands in before, or without, a real source: fixed
// answers, a notifier that never calls, no rows whatever is asked.

#include "library/EmptyContainer.h"

#include <gtest/gtest.h>

namespace glyphora {

TEST(EmptyContainer, AnswersWhatItWasMadeWithAndNoRows)
{
    ManagedFont primary;
    primary.id = "primary";
    const EmptyContainer empty({Ordering::Key::weight, false}, {Tag::custom("Serif"), Tag::quickCollection()},
                               StoredCollection<ManagedFont>(std::vector<ManagedFont>{primary}));
    EXPECT_EQ(empty.ordering(), (Ordering{Ordering::Key::weight, false}));
    EXPECT_EQ(empty.providingTags(), (std::vector<Tag>{Tag::custom("Serif"), Tag::quickCollection()}));
    ASSERT_EQ(empty.primaries().size(), 1u);
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isGrouping());

    // Index 0 is no font and no failure; a stored font at any row is a fresh, unsaved one.
    EXPECT_FALSE(empty.item(0));
    EXPECT_FALSE(empty.firstItem());
    for (std::size_t row : {std::size_t{0}, std::size_t{7}}) {
        const ManagedFont font = empty.managed(row);
        EXPECT_EQ(font.key, 0);
        EXPECT_TRUE(font.id.empty());
        EXPECT_TRUE(empty.managedList(row).empty());
        EXPECT_EQ(empty.tagMatch(row, Tag::quickCollection()), Match::none);
    }
    EXPECT_FALSE(empty.isTagged(primary, Tag::custom("Serif")));
    EXPECT_FALSE(empty.index("primary"));
    EXPECT_TRUE(empty.items().empty());
    EXPECT_TRUE(empty.managedFonts().empty());
    EXPECT_TRUE(empty.count(Tag::custom("Serif")).empty());
    EXPECT_TRUE(empty.filtered({"primary"}).empty());
    auto resolved = empty.resolver().resolve();
    ASSERT_TRUE(isSuccess(resolved));
    EXPECT_TRUE(std::get<0>(resolved).empty());

    // A request is answered at once, with nothing.
    int calls = 0;
    empty.fontItem({0, 1}, [&](std::vector<FontItem> items) {
        ++calls;
        EXPECT_TRUE(items.empty());
    });
    EXPECT_EQ(calls, 1);
}

TEST(EmptyContainer, NotifierTakesSubscriptionsAndNeverCalls)
{
    EmptyContainer empty;
    int calls = 0;
    auto first = empty.notifier()->subscribe([&](const CollectionChange&) { ++calls; });
    auto second = empty.notifier()->subscribe([&](const CollectionChange&) { ++calls; });
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    // The subscription's own handler does nothing either.
    (*first)(CollectionChange::initial());
    EXPECT_EQ(calls, 0);
}

TEST(EmptyContainer, StorageFallbackIsRandomWithoutTags)
{
    const auto fallback = EmptyContainer::fallback();
    EXPECT_EQ(fallback->ordering(), (Ordering{Ordering::Key::random, true}));
    EXPECT_TRUE(fallback->providingTags().empty());
    EXPECT_TRUE(fallback->primaries().empty());
}

} // namespace glyphora
