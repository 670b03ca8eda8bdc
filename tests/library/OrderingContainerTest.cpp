// Font lists ordered in memory over a live family list: which keys get their
// own order, and how the ordered list reports the rows that changed.

#include "LibraryTestSupport.h"

#include "library/GroupingContainer.h"
#include "foundation/TextHelpers.h"
#include "library/OrderingContainer.h"
#include "base/dispatch/MainQueue.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedFamily.h"

#include <gtest/gtest.h>

#include <chrono>

namespace glyphora {
namespace {

using namespace std::chrono_literals;

struct OrderedListFixture : testing::LibraryFixture {
    std::map<std::string, ObjectKey> families;
    std::shared_ptr<GroupingContainer> base;
    std::shared_ptr<Container> ordered;
    TagChecker noTags = [](const ManagedFont&, const Tag&) { return false; };
    std::vector<CollectionChange> changes;
    Notifier::SubscriptionPtr subscription;

    OrderedListFixture()
    {
        database->write([&] {
            for (const char* name : {"A", "C", "D", "E"}) {
                ManagedFamily family;
                family.name = std::string("family ") + name;
                family.sortName = name;
                families[name] = database->add(family);
            }
        });
        base = testing::familyListOfAllFonts(database);
    }

    void addFont(const std::string& id, const std::string& family, const std::string& designer)
    {
        database->write([&] {
            ManagedFont font;
            font.id = id;
            font.name = id;
            font.designer = designer;
            font.family = families.at(family);
            database->add(font);
        });
    }
    void load(Ordering ordering)
    {
        ordered = makeOrderedContainer(base, ordering, database, noTags);
        subscription =
            ordered->notifier()->subscribe([this](const CollectionChange& change) { changes.push_back(change); });
        GroupingContainer::observe(base);
        settle();
    }
    void settle()
    {
        const auto before = changes.size();
        drainMainQueue([&] { return changes.size() > before; }, 10s);
        ASSERT_EQ(changes.size(), before + 1);
    }
    std::vector<std::string> shownIDs()
    {
        std::vector<std::string> ids;
        for (std::size_t row = 0; row < ordered->count(); ++row)
            ids.push_back(ordered->managed(row).id);
        return ids;
    }
};

} // namespace

TEST(OrderedContainer, StoreSortedKeysGiveTheBaseContainer)
{
    OrderedListFixture f;
    for (auto key : {Ordering::Key::name, Ordering::Key::path, Ordering::Key::imported})
        EXPECT_EQ(makeOrderedContainer(f.base, {key, false}, f.database, f.noTags), f.base) << Ordering::rawValue(key);
    EXPECT_NE(makeOrderedContainer(f.base, {Ordering::Key::designer, true}, f.database, f.noTags), f.base);
}

TEST(OrderedContainer, SortsByDesignerAndMapsChanges)
{
    OrderedListFixture f;
    f.addFont("1", "A", "B");
    f.addFont("2", "C", "A");
    f.addFont("3", "E", "C");
    f.load({Ordering::Key::designer, true});
    EXPECT_TRUE(f.changes.back().isInitial());
    EXPECT_EQ(f.shownIDs(), (std::vector<std::string>{"2", "1", "3"}));
    EXPECT_EQ(f.ordered->index("3"), 2u);
    EXPECT_EQ(f.ordered->rowOf(f.font("3")), 2u);
    EXPECT_EQ(f.ordered->rowOf(f.font("2")), 0u);
    EXPECT_EQ(f.ordered->primaries()[0].id, "2");
    EXPECT_EQ(f.ordered->managedFonts()[0].id, "1"); // the parent's order

    f.database->write([&] { f.database->remove<ManagedFont>(f.font("1").key); });
    f.settle();
    EXPECT_EQ(*f.changes.back().asUpdate(), (CollectionChange::Update{{1}, {}, {}}));
    EXPECT_EQ(f.shownIDs(), (std::vector<std::string>{"2", "3"}));
}

TEST(OrderedContainer, NewRowOfEqualPropertyGoesByFamilySortName)
{
    OrderedListFixture f;
    f.addFont("1", "A", "X");
    f.addFont("2", "C", "X");
    f.addFont("3", "E", "X");
    f.load({Ordering::Key::designer, true});

    f.addFont("4", "D", "X");
    f.settle();
    EXPECT_EQ(*f.changes.back().asUpdate(), (CollectionChange::Update{{}, {2}, {}}));
    EXPECT_EQ(f.shownIDs(), (std::vector<std::string>{"1", "2", "4", "3"}));
}

TEST(OrderedContainer, EmptyUntilTheParentDelivers)
{
    OrderedListFixture f;
    f.addFont("1", "A", "X");
    auto ordered = makeOrderedContainer(f.base, {Ordering::Key::weight, true}, f.database, f.noTags);
    EXPECT_EQ(ordered->count(), 0u);
    EXPECT_FALSE(ordered->index("1"));
    EXPECT_FALSE(ordered->rowOf(f.font("1")));
    EXPECT_TRUE(ordered->items().empty());
}

} // namespace glyphora

namespace glyphora {

// The random order is drawn from a seed that the source tags decide, whatever
// order the tags come in, so a list looks the same on every load.
TEST(RandomOrderSeed, SameTagsInAnyOrderGiveTheSameSeed)
{
    const std::vector<Tag> tags{Tag::custom("b"), Tag::custom("a")};
    const std::vector<Tag> swapped{Tag::custom("a"), Tag::custom("b")};
    EXPECT_EQ(randomOrderSeed(tags, 7), randomOrderSeed(swapped, 7));
    const auto hash = static_cast<std::uint64_t>(djb2hash(swapped[0].id() + swapped[1].id()));
    EXPECT_EQ(randomOrderSeed(tags, 7), 7 * hash);
    // Wrapping multiplication, not saturation.
    EXPECT_EQ(randomOrderSeed({}, ~std::uint64_t{0}), ~std::uint64_t{0} * 5381u);
}

TEST(OrderedContainer, RandomOrderReportsNewRowsLast)
{
    OrderedListFixture f;
    for (const char* id : {"1", "2", "3"})
        f.addFont(id, id[0] == '1' ? "A" : id[0] == '2' ? "C" : "E", "X");
    f.load({Ordering::Key::random, true});
    ASSERT_EQ(f.ordered->count(), 3u);
    f.addFont("4", "D", "X");
    f.settle();
    EXPECT_EQ(*f.changes.back().asUpdate(), (CollectionChange::Update{{}, {3}, {}}));
    EXPECT_EQ(f.ordered->managed(3).id, "4");
}

} // namespace glyphora

#include "library/TagStorage.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagRepo.h"

namespace glyphora {

// The activation order reads the tag memberships of every font at once when
// it sorts the whole list, and asks the tag storage for fonts stored later.
TEST(OrderedContainer, SortsByActivationRankWithSystemFontsAndNewRows)
{
    OrderedListFixture f;
    ManagedTag active("glyphora/active", false, std::nullopt), temporary("glyphora/tempActive", false, std::nullopt);
    f.database->write([&] {
        f.database->add(active);
        f.database->add(temporary);
    });
    auto add = [&](const std::string& id, const std::string& family, bool isActive, bool isTemporary,
                   const std::string& folder = "/home/me/fonts/") {
        f.database->write([&] {
            ManagedBookmark bookmark;
            bookmark.id = "file:" + id;
            bookmark.path = folder + id + ".otf";
            bookmark.setStorableType(StorableBookmarkType::explicitlyImportedFile);
            f.database->add(bookmark);
            ManagedFont font;
            font.id = id;
            font.name = id;
            font.family = f.families.at(family);
            font.bookmark = bookmark.key;
            f.database->add(font);
            if (isActive)
                f.database->appendToList(ManagedFont::tags, font.key, active.key);
            if (isTemporary)
                f.database->appendToList(ManagedFont::tags, font.key, temporary.key);
        });
    };
    add("a1", "A", true, true);
    add("a2", "A", false, false);       // A: partly active, temporarily too: 0
    add("c1", "C", true, false);        // C: fully active: 3
    add("d1", "D", true, false, "/sys/fonts/"); // D: a protected system font: 4
    add("e1", "E", false, true);        // E: temporarily active only, so not active: 5

    TagStorage tags(std::make_shared<TagRepo>(f.database), std::make_shared<DirRepo>(f.database));
    int systemAsks = 0;
    OrderingSources sources{nullptr, [&](const std::filesystem::path& file) {
                                ++systemAsks;
                                return file.string().starts_with("/sys/fonts/");
                            }};
    auto carries = [&](const ManagedFont& font, const Tag& tag) { return tags.font(font, tag); };
    f.ordered = makeOrderedContainer(f.base, {Ordering::Key::activation, true}, f.database, carries, sources);
    f.subscription = f.ordered->notifier()->subscribe([&](const CollectionChange& change) { f.changes.push_back(change); });
    GroupingContainer::observe(f.base);
    f.settle();
    EXPECT_EQ(f.shownIDs(), (std::vector<std::string>{"a1", "c1", "d1", "e1"}));
    // Protection is asked once per folder.
    EXPECT_EQ(systemAsks, 2);

    // A family stored after the sort, fully active: rank 3, before C by its sort name.
    f.database->write([&] {
        ManagedFamily family;
        family.name = "family B";
        family.sortName = "B";
        f.families["B"] = f.database->add(family);
    });
    add("b1", "B", true, false);
    f.settle();
    EXPECT_EQ(*f.changes.back().asUpdate(), (CollectionChange::Update{{}, {1}, {}}));
    EXPECT_EQ(f.shownIDs(), (std::vector<std::string>{"a1", "b1", "c1", "d1", "e1"}));
    EXPECT_THROW(makeOrderedContainer(f.base, {Ordering::Key::activation, true}, f.database, carries),
                 std::invalid_argument);
    EXPECT_THROW(makeOrderedContainer(f.base, {Ordering::Key::location, true}, f.database, carries),
                 std::invalid_argument);
}

} // namespace glyphora
