#include "LibraryTestSupport.h"

#include "library/HidingContainer.h"
#include "library/MainStorage.h"
#include "base/dispatch/MainQueue.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <chrono>

namespace glyphora {
namespace {

using namespace std::chrono_literals;
using Op = StorePredicate::Operator;

constexpr const char* smiley = "\xF0\x9F\x98\x80"; // U+1F600: only GlyphoraTest-Regular has it

struct NamedTags final : MainStorage::TagQueries {
    std::shared_ptr<Database> database;
    explicit NamedTags(std::shared_ptr<Database> database) : database(std::move(database)) {}
    std::optional<ManagedTag> storedTag(const Tag& tag) override { return TagRepo(database).tag(tag.id()); }
    StorePredicate predicate(const Tag& tag) override { return StorePredicate::any("tags.name", Op::equal, tag.id()); }
    bool font(const ManagedFont&, const Tag&) override { return true; }
    Ordering savedOrdering() override { return {}; }
    std::vector<SortDescriptor> familySort() override { return {}; }
};

struct HidingFixture : testing::LibraryFixture {
    std::shared_ptr<MainStorage> storage = MainStorage::make(
        std::make_shared<PersistentStore::Store>(database), std::make_shared<NamedTags>(database), bookmarkManager);
    ObjectKey listTag = 0;
    std::shared_ptr<Container> parent;
    std::shared_ptr<Container> hiding;
    std::vector<CollectionChange> changes;
    Notifier::SubscriptionPtr subscription;

    HidingFixture()
    {
        store(copy("GlyphoraTestCFF-Regular.otf"), "plain-");
        store(copy("GlyphoraTest-Regular.ttf"), "emoji-");
        store(copy("GlyphoraTestCFF-Regular.otf", "second.otf"), "second-");
        ManagedTag tag("List", true, std::nullopt);
        database->write([&] {
            database->add(tag);
            for (const char* id : {"plain-0", "emoji-0"})
                database->appendToList(ManagedFont::tags, font(id).key, tag.key);
        });
        listTag = tag.key;
        parent = storage->makeContainer(Tag::custom("List"), true);
    }

    void hide(const std::string& text)
    {
        hiding = storage->makeHidingContainer(parent, text);
        subscription = hiding->notifier()->subscribe([this](const CollectionChange& change) { changes.push_back(change); });
        settle(1);
    }
    void settle(std::size_t changeCount)
    {
        drainMainQueue([&] { return changes.size() >= changeCount; }, 10s);
        ASSERT_EQ(changes.size(), changeCount);
    }
    void attach(const std::string& id)
    {
        database->write([&] { database->appendToList(ManagedFont::tags, font(id).key, listTag); });
    }
};

TEST(HidingContainer, emptyTextGivesTheParentItself)
{
    HidingFixture f;
    EXPECT_EQ(f.storage->makeHidingContainer(f.parent, ""), f.parent);
}

TEST(HidingContainer, showsOnlyFontsThatDrawTheText)
{
    HidingFixture f;
    f.hide(smiley);

    EXPECT_TRUE(f.changes[0].isInitial());
    ASSERT_EQ(f.hiding->count(), 1u);
    EXPECT_EQ(f.hiding->managed(0).id, "emoji-0");
    EXPECT_EQ(f.hiding->index("emoji-0"), 0u);
    EXPECT_FALSE(f.hiding->index("plain-0"));
    EXPECT_EQ(f.hiding->rowOf(f.font("emoji-0")), 0u);
    EXPECT_FALSE(f.hiding->rowOf(f.font("plain-0")));
    EXPECT_EQ(f.hiding->items().size(), 1u);
    EXPECT_EQ(f.hiding->primaries().size(), 1u);
    EXPECT_EQ(f.hiding->filtered({"plain-0", "emoji-0"}).size(), 1u);
    EXPECT_EQ(f.hiding->filtered({"plain-0"}).size(), 0u);
    EXPECT_EQ(f.hiding->providingTags(), f.parent->providingTags());
}

TEST(HidingContainer, textNoFontCoversHidesEveryRow)
{
    HidingFixture f;
    f.hide("\xE4\xB8\x80"); // U+4E00
    EXPECT_TRUE(f.hiding->isEmpty());
    EXPECT_TRUE(f.hiding->items().empty());
    EXPECT_FALSE(f.hiding->index("emoji-0"));
}

TEST(HidingContainer, changesInItsOwnRowNumbers)
{
    HidingFixture f;
    f.hide("A");
    ASSERT_EQ(f.hiding->count(), 2u);

    // A font that cannot draw the text joins the parent: an empty update.
    f.hiding = f.storage->makeHidingContainer(f.parent, smiley);
    f.changes.clear();
    f.subscription = f.hiding->notifier()->subscribe([&](const CollectionChange& change) { f.changes.push_back(change); });
    f.settle(1);
    ASSERT_EQ(f.hiding->count(), 1u);

    f.attach("second-0");
    f.settle(2);
    ASSERT_TRUE(f.changes[1].asUpdate());
    EXPECT_TRUE(f.changes[1].asUpdate()->isEmpty());
    EXPECT_EQ(f.hiding->count(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<HidingContainer>(f.hiding)->hidden().size(), 2u);
    EXPECT_EQ(f.parent->count(), 3u);

    // A modification of a hidden font alone: an empty update, nothing recomputed.
    f.database->write([&] {
        f.database->modify<ManagedFont>(f.font("plain-0").key, [](ManagedFont& font) { font.notes = "x"; });
    });
    f.settle(3);
    ASSERT_TRUE(f.changes[2].asUpdate());
    EXPECT_TRUE(f.changes[2].asUpdate()->isEmpty());

    // The visible font leaves: a deletion at its own row.
    f.database->write([&] { f.database->remove<ManagedFont>(f.font("emoji-0").key); });
    f.settle(4);
    ASSERT_TRUE(f.changes[3].asUpdate());
    EXPECT_EQ(f.changes[3].asUpdate()->deletions, (std::vector<CollectionChange::Index>{0}));
    EXPECT_TRUE(f.hiding->isEmpty());
}

} // namespace
} // namespace glyphora
