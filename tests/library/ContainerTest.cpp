#include "LibraryTestSupport.h"

#include "library/EmptyContainer.h"
#include "library/MainStorage.h"
#include "library/OrderingContainer.h"
#include "library/ResultsContainer.h"
#include "storage/repos/FontRepo.h"
#include "library/TagContainer.h"
#include "base/dispatch/MainQueue.h"
#include "base/paths/Paths.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace glyphora {
namespace {

using namespace std::chrono_literals;
using Op = StorePredicate::Operator;

std::vector<std::string> idsOf(const std::vector<ManagedFont>& fonts)
{
    std::vector<std::string> ids;
    for (const auto& font : fonts)
        ids.push_back(font.id);
    return ids;
}

// Stored tags stand for themselves: a tag is its stored tag of the same
// name, and its fonts are those that carry that name.
struct NamedTags final : MainStorage::TagQueries {
    std::shared_ptr<Database> database;
    explicit NamedTags(std::shared_ptr<Database> database) : database(std::move(database)) {}

    std::optional<ManagedTag> storedTag(const Tag& tag) override { return TagRepo(database).tag(tag.id()); }
    StorePredicate predicate(const Tag& tag) override { return StorePredicate::any("tags.name", Op::equal, tag.id()); }
    bool font(const ManagedFont& font, const Tag& hasTag) override
    {
        for (const auto& tag : database->listObjects(ManagedFont::tags, font.key))
            if (tag.name == hasTag.id())
                return true;
        return false;
    }
    Ordering savedOrdering() override { return {Ordering::Key::name, false}; }
    std::vector<SortDescriptor> familySort() override { return {{"name", true}}; }
};

struct StorageFixture : testing::LibraryFixture {
    std::shared_ptr<MainStorage> storage = MainStorage::make(
        std::make_shared<PersistentStore::Store>(database), std::make_shared<NamedTags>(database), bookmarkManager);

    ObjectKey tag(const std::string& name, const std::vector<std::string>& fontIDs)
    {
        ManagedTag stored(name, true, std::nullopt);
        database->write([&] {
            database->add(stored);
            for (const auto& id : fontIDs)
                database->appendToList(ManagedFont::tags, font(id).key, stored.key);
        });
        return stored.key;
    }

    void family(const std::string& name, const std::vector<std::string>& fontIDs)
    {
        ManagedFamily family;
        family.name = name;
        database->write([&] {
            database->add(family);
            for (const auto& id : fontIDs)
                database->modify<ManagedFont>(font(id).key, [&](ManagedFont& f) { f.family = family.key; });
        });
    }
};

TEST(MainStorage, storedTagGivesATagContainerAndTheForceFlagAPredicateOne)
{
    StorageFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.tag("Clients", {"ttc-1", "cff-0"});

    auto byTag = f.storage->makeContainer(Tag::custom("Clients"));
    auto byPredicate = f.storage->makeContainer(Tag::custom("Clients"), true);
    auto unknown = f.storage->makeContainer(Tag::custom("Nobody"));

    EXPECT_TRUE(dynamic_cast<TagContainer*>(byTag.get()));
    EXPECT_TRUE(dynamic_cast<ResultsContainer*>(byPredicate.get()));
    EXPECT_TRUE(dynamic_cast<ResultsContainer*>(unknown.get()));
    for (auto* container : {byTag.get(), byPredicate.get()}) {
        EXPECT_EQ(container->count(), 2u);
        EXPECT_EQ(container->providingTags(), (std::vector<Tag>{Tag::custom("Clients")}));
        EXPECT_EQ(container->ordering(), (Ordering{Ordering::Key::random, true}));
        EXPECT_FALSE(container->isGrouping());
        EXPECT_EQ(container->tagMatch(0, Tag::custom("Clients")), Match::all);
    }
    EXPECT_EQ(unknown->count(), 0u);
    EXPECT_EQ(f.storage->ordering(), (Ordering{Ordering::Key::name, false}));
}

TEST(MainStorage, libraryTagsByDefault)
{
    testing::LibraryFixture f;
    auto storage = MainStorage::make(std::make_shared<PersistentStore::Store>(f.database), nullptr, f.bookmarkManager);
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    ManagedTag stored("Clients", true, std::nullopt);
    f.database->write([&] {
        f.database->add(stored);
        f.database->appendToList(ManagedFont::tags, f.font("ttc-1").key, stored.key);
    });
    auto byTag = storage->makeContainer(Tag::custom("Clients"));
    auto byPredicate = storage->makeContainer(Tag::custom("Clients"), true);
    EXPECT_TRUE(dynamic_cast<TagContainer*>(byTag.get()));
    EXPECT_TRUE(dynamic_cast<ResultsContainer*>(byPredicate.get()));
    EXPECT_EQ(byTag->count(), 1u);
    EXPECT_EQ(byPredicate->count(), 1u);
    EXPECT_TRUE(byTag->isTagged(f.font("ttc-1"), Tag::custom("Clients")));
    EXPECT_EQ(storage->makeContainer(Tag::all(), true)->count(), 2u);
}

TEST(MainStorage, familyContainerOrEmptyWithoutFamily)
{
    StorageFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    f.family("Glyphora Test", {"ttc-0", "ttc-1"});
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");

    auto family = f.storage->makeFamilyContainer("ttc-1");
    ASSERT_TRUE(dynamic_cast<ResultsContainer*>(family.get()));
    EXPECT_EQ(family->count(), 2u);
    EXPECT_EQ(family->ordering(), (Ordering{Ordering::Key::name, true}));

    auto none = f.storage->makeFamilyContainer("cff-0");
    EXPECT_TRUE(dynamic_cast<EmptyContainer*>(none.get()));
    EXPECT_TRUE(f.storage->makeFamilyContainer("no-such-font")->isEmpty());

    auto one = f.storage->makeResultsContainer("cff-0");
    EXPECT_EQ(one->count(), 1u);
    EXPECT_TRUE(one->providingTags().empty());
}

TEST(MainStorage, drawsTextOnlyWithFacesThatHaveEveryCharacter)
{
    StorageFixture f;
    f.store(f.copy("GlyphoraTest-Regular.ttf"), "emoji-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "plain-");

    auto smiley = f.storage->drawsText("A\xF0\x9F\x98\x80");
    EXPECT_TRUE(smiley(f.font("emoji-0")));
    EXPECT_FALSE(smiley(f.font("plain-0")));
    EXPECT_TRUE(f.storage->drawsText("A")(f.font("plain-0")));

    // A font that cannot be opened draws nothing.
    std::filesystem::remove(f.folder / "GlyphoraTestCFF-Regular.otf");
    f.storage->fontCache()->remove({"plain-0"});
    EXPECT_FALSE(f.storage->drawsText("A")(f.font("plain-0")));
}

TEST(MainStorage, containersOutliveTheFacadeAndThenKnowNoTags)
{
    StorageFixture f;
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.tag("Clients", {"cff-0"});
    auto container = f.storage->makeContainer(Tag::custom("Clients"));
    auto draws = f.storage->drawsText("A");
    EXPECT_TRUE(container->isTagged(f.font("cff-0"), Tag::custom("Clients")));

    f.storage.reset();

    EXPECT_EQ(container->count(), 1u);
    EXPECT_FALSE(container->isTagged(f.font("cff-0"), Tag::custom("Clients")));
    EXPECT_EQ(container->tagMatch(0, Tag::custom("Clients")), Match::none);
    EXPECT_FALSE(draws(f.font("cff-0")));
}

TEST(MainStorage, oneSharedPersistentStoreWithTheScriptsFolder)
{
    PersistentStore& store = MainStorage::sharedPersistentStore();
    EXPECT_EQ(&store, &MainStorage::sharedPersistentStore());
    EXPECT_EQ(store.userScriptsDir(), paths::scripts());
}

TEST(Container, emptyResultSet)
{
    StorageFixture f;
    auto container = f.storage->makeContainer(Tag::custom("Nobody"), true);
    EXPECT_EQ(container->count(), 0u);
    EXPECT_TRUE(container->isEmpty());
    EXPECT_FALSE(container->firstItem());
    EXPECT_TRUE(container->items().empty());
    EXPECT_TRUE(container->primaries().empty());
    EXPECT_TRUE(container->count(Tag::custom("Nobody")).empty());

    EmptyContainer empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.firstItem());
    auto resolved = empty.resolver().resolve();
    ASSERT_TRUE(isSuccess(resolved));
    EXPECT_TRUE(std::get<0>(resolved).empty());
}

TEST(Container, rowsConvertThroughTheProviderAndUnloadableOnesAreLeftOut)
{
    StorageFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.tag("All", {"ttc-0", "ttc-1", "cff-0"});
    std::filesystem::remove(f.folder / "GlyphoraTestCFF-Regular.otf");

    auto container = f.storage->makeContainer(Tag::custom("All"));
    ASSERT_EQ(container->count(), 3u);
    EXPECT_EQ(container->item(0)->id(), "ttc-0");
    EXPECT_EQ(container->firstItem()->id(), "ttc-0");
    EXPECT_FALSE(container->item(2));
    EXPECT_EQ(container->items().size(), 2u);
    EXPECT_EQ(container->managed(2).id, "cff-0");
    EXPECT_EQ(idsOf(container->managedList(1)), (std::vector<std::string>{"ttc-1"}));
    EXPECT_EQ(container->index("ttc-1"), 1u);
    EXPECT_FALSE(container->index("nothing"));

    std::optional<std::vector<FontItem>> loaded;
    container->fontItem({1, 0}, [&](std::vector<FontItem> items) { loaded = std::move(items); });
    drainMainQueue([&] { return loaded.has_value(); }, 10s);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), 2u);
}

// An ordered list converts every row, in its own order, not the first alone.
TEST(Container, anOrderedListConvertsEveryRowInItsOrder)
{
    StorageFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.tag("All", {"ttc-0", "ttc-1", "cff-0"});
    f.database->write([&] {
        for (const auto& [id, designer] : {std::pair{"ttc-0", "C"}, {"ttc-1", "A"}, {"cff-0", "B"}})
            f.database->modify<ManagedFont>(f.font(id).key, [&](ManagedFont& font) { font.designer = designer; });
    });
    auto ordered = makeOrderedContainer(f.storage->makeContainer(Tag::custom("All")),
                                        {Ordering::Key::designer, true}, f.database,
                                        [](const ManagedFont&, const Tag&) { return false; });
    bool delivered = false;
    auto subscription = ordered->notifier()->subscribe([&](const CollectionChange&) { delivered = true; });
    drainMainQueue([&] { return delivered; }, std::chrono::seconds(10));
    ASSERT_EQ(ordered->count(), 3u);
    std::vector<std::string> ids;
    for (const FontItem& item : ordered->items())
        ids.push_back(item.id());
    EXPECT_EQ(ids, (std::vector<std::string>{"ttc-1", "cff-0", "ttc-0"}));
}

// A grid reads its screen's rows once and converts the fonts it read; given
// fonts that are not one a row, the container reads the rows itself.
TEST(Container, rowsReadOnceConvertToTheRowsItems)
{
    StorageFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.tag("All", {"ttc-0", "ttc-1", "cff-0"});
    f.database->write([&] {
        for (const auto& [id, designer] : {std::pair{"ttc-0", "C"}, {"ttc-1", "A"}, {"cff-0", "B"}})
            f.database->modify<ManagedFont>(f.font(id).key, [&](ManagedFont& font) { font.designer = designer; });
    });
    auto ordered = makeOrderedContainer(f.storage->makeContainer(Tag::custom("All")),
                                        {Ordering::Key::designer, true}, f.database,
                                        [](const ManagedFont&, const Tag&) { return false; });
    bool delivered = false;
    auto subscription = ordered->notifier()->subscribe([&](const CollectionChange&) { delivered = true; });
    drainMainQueue([&] { return delivered; }, std::chrono::seconds(10));
    ASSERT_EQ(ordered->count(), 3u);

    const std::vector<std::size_t> rows = {2, 0};
    std::vector<ManagedFont> read;
    ordered->forRows(rows, [&](std::size_t, const std::vector<ManagedFont>& fonts) { read.push_back(fonts.front()); });
    ASSERT_EQ(idsOf(read), (std::vector<std::string>{"ttc-0", "ttc-1"}));
    struct Case {
        const char* what;
        std::vector<ManagedFont> fonts;
    };
    for (const Case& c : {Case{"the rows' fonts", read}, Case{"no fonts", {}}, Case{"one font short", {read.front()}}}) {
        SCOPED_TRACE(c.what);
        std::optional<std::vector<FontItem>> loaded;
        ordered->fontItem(rows, c.fonts, [&](std::vector<FontItem> items) { loaded = std::move(items); });
        drainMainQueue([&] { return loaded.has_value(); }, 10s);
        ASSERT_TRUE(loaded);
        std::set<std::string> ids;
        for (const FontItem& item : *loaded)
            ids.insert(item.id());
        EXPECT_EQ(ids, (std::set<std::string>{"ttc-0", "ttc-1"}));
    }
}

TEST(Container, tagQuestionsAndFontsByTag)
{
    StorageFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.tag("All", {"ttc-0", "ttc-1", "cff-0"});
    f.tag("Bold", {"ttc-1"});

    auto container = f.storage->makeContainer(Tag::custom("All"));
    EXPECT_EQ(container->tagMatch(0, Tag::custom("Bold")), Match::none);
    EXPECT_EQ(container->tagMatch(1, Tag::custom("Bold")), Match::all);
    EXPECT_EQ(idsOf(container->count(Tag::custom("Bold"))), (std::vector<std::string>{"ttc-1"}));
    EXPECT_EQ(container->count(Tag::custom("All")).size(), 3u);
    EXPECT_TRUE(container->count(Tag::custom("Nobody")).empty());
}

TEST(Container, fontsByIdAgreeBelowAndAboveTheScanThreshold)
{
    StorageFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.tag("All", {"cff-0", "ttc-0", "ttc-1"});
    auto container = f.storage->makeContainer(Tag::custom("All"));
    // The container's own order: the store's order of the tag's fonts.
    std::vector<std::string> expected;
    for (std::size_t row = 0; row < container->count(); ++row)
        if (container->managed(row).id != "ttc-0")
            expected.push_back(container->managed(row).id);
    ASSERT_EQ(expected.size(), 2u);

    for (std::size_t size : {FontResultSet::idScanThreshold - 1, FontResultSet::idScanThreshold}) {
        SCOPED_TRACE(size);
        std::unordered_set<std::string> ids{"ttc-1", "cff-0"};
        for (std::size_t i = 0; ids.size() < size; ++i)
            ids.insert("absent-" + std::to_string(i));
        EXPECT_EQ(idsOf(container->filtered(ids)), expected);
    }
    EXPECT_TRUE(container->filtered({}).empty());
}

TEST(Container, notifierTellsOfInitialStateThenChanges)
{
    StorageFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    auto container = f.storage->makeContainer(Tag::custom("Clients"), true);
    std::vector<CollectionChange> changes;
    auto subscription = container->notifier()->subscribe([&](const CollectionChange& change) { changes.push_back(change); });
    drainMainQueue([&] { return !changes.empty(); }, 10s);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].isInitial());

    f.tag("Clients", {"ttc-1"});
    drainMainQueue([&] { return changes.size() == 2; }, 10s);
    ASSERT_EQ(changes.size(), 2u);
    ASSERT_TRUE(changes[1].asUpdate());
    EXPECT_EQ(changes[1].asUpdate()->insertions, (std::vector<CollectionChange::Index>{0}));
    EXPECT_EQ(container->count(), 1u);
}

TEST(Container, resolverHandsTheSetToAnotherThread)
{
    StorageFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    f.tag("Clients", {"ttc-1", "ttc-0"});
    auto container = f.storage->makeContainer(Tag::custom("Clients"), true);
    auto resolver = container->resolver();
    std::vector<std::string> seen;
    std::thread([&] {
        auto resolved = resolver.resolve();
        if (isSuccess(resolved))
            seen = idsOf(std::get<0>(resolved).toVector());
    }).join();
    EXPECT_EQ(seen.size(), 2u);
}


// A whole sort and the cells on screen read the rows' fonts at once; what
// they are lent must be each row's own fonts, in the rows' order, over a
// flat list and over its in-memory order alike.
TEST(MainStorage, rowsReadAtOnceAreEachRowsOwnFonts)
{
    StorageFixture f;
    // Past the size from which a whole pass reads the set at once.
    constexpr int fonts = 300;
    f.database->write([&] {
        for (int i = 0; i < fonts; ++i) {
            ManagedFont font;
            font.id = "f" + std::to_string(1000 + i);
            font.name = font.id;
            // Designers in another order than the ids.
            font.designer = "d" + std::to_string(1000 + (i * 7) % fonts);
            // Seven weights, each on many fonts.
            font.weight = 0.1 * ((i * 13) % 7) - 0.3;
            f.database->add(font);
        }
    });
    auto results = FontRepo(f.database).results(std::nullopt, {{"id", true}});
    auto flat = std::make_shared<ResultsContainer>(std::vector<Tag>{}, Ordering{}, results->notifier(), results, nullptr,
                                                   [](const ManagedFont&, const Tag&) { return false; });
    ASSERT_EQ(flat->count(), std::size_t(fonts));
    ASSERT_FALSE(flat->isGrouping());

    auto ordered = makeOrderedContainer(flat, {Ordering::Key::designer, true}, f.database,
                                        [](const ManagedFont&, const Tag&) { return false; });
    bool delivered = false;
    auto subscription = ordered->notifier()->subscribe([&](const CollectionChange&) { delivered = true; });
    drainMainQueue([&] { return delivered; }, std::chrono::seconds(10));
    ASSERT_EQ(ordered->count(), std::size_t(fonts));
    for (std::size_t row = 1; row < ordered->count(); ++row)
        ASSERT_LT(ordered->managed(row - 1).designer, ordered->managed(row).designer) << row;

    for (const Container* container : std::initializer_list<const Container*>{flat.get(), ordered.get()}) {
        std::vector<std::string> every;
        container->forEachRow([&](std::size_t row, const std::vector<ManagedFont>& lent) {
            ASSERT_EQ(lent.size(), 1u);
            every.push_back(std::to_string(row) + " " + lent.front().id);
        });
        std::vector<std::string> expected;
        for (std::size_t row = 0; row < container->count(); ++row)
            expected.push_back(std::to_string(row) + " " + container->managed(row).id);
        EXPECT_EQ(every, expected);

        const std::vector<std::size_t> rows{299, 0, 150, 7, 150};
        std::vector<std::string> some, someExpected;
        container->forRows(rows, [&](std::size_t row, const std::vector<ManagedFont>& lent) {
            some.push_back(std::to_string(row) + " " + lent.front().id);
        });
        for (const std::size_t row : rows)
            someExpected.push_back(std::to_string(row) + " " + container->managed(row).id);
        EXPECT_EQ(some, someExpected);
    }

    // An order made on the worker where the fonts were read (the weight
    // reads nothing else): lightest first, equal weights in the set's order.
    auto byWeight = makeOrderedContainer(flat, {Ordering::Key::weight, true}, f.database,
                                         [](const ManagedFont&, const Tag&) { return false; });
    delivered = false;
    auto weighed = byWeight->notifier()->subscribe([&](const CollectionChange&) { delivered = true; });
    drainMainQueue([&] { return delivered; }, std::chrono::seconds(10));
    ASSERT_EQ(byWeight->count(), std::size_t(fonts));
    for (std::size_t row = 1; row < byWeight->count(); ++row) {
        const ManagedFont before = byWeight->managed(row - 1), after = byWeight->managed(row);
        ASSERT_LE(before.weight, after.weight) << row;
        if (before.weight == after.weight)
            ASSERT_LT(before.id, after.id) << row;
    }
    // It follows the set's later changes like an order made on the main thread.
    f.database->write([&] {
        ManagedFont font;
        font.id = "f0999";
        font.name = font.id;
        font.weight = -0.9;
        f.database->add(font);
    });
    delivered = false;
    drainMainQueue([&] { return delivered; }, std::chrono::seconds(10));
    ASSERT_EQ(byWeight->count(), std::size_t(fonts) + 1);
    EXPECT_EQ(byWeight->managed(0).id, "f0999");
    EXPECT_EQ(byWeight->index("f0999"), 0u);
}

} // namespace
} // namespace glyphora
