// The family rows of a live store query: rows follow the store's writes
// change by change, and the rows' fonts answer tag questions as families.

#include "LibraryTestSupport.h"

#include "library/GroupingContainer.h"
#include "base/dispatch/MainQueue.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedFamily.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>

namespace glyphora {
namespace {

using namespace std::chrono_literals;

// A row as a list shows it: the family and the font standing for it.
struct FamilyRow {
    std::string family;
    std::string primary;
    bool operator==(const FamilyRow&) const = default;
};

struct GroupingFixture : testing::LibraryFixture {
    std::map<std::string, ObjectKey> families;
    std::shared_ptr<GroupingContainer> container;
    std::vector<CollectionChange> changes;
    Notifier::SubscriptionPtr subscription;
    std::set<std::pair<std::string, std::string>> tagged; // (font id, tag id)

    GroupingFixture()
    {
        database->write([&] {
            for (const char* name : {"A", "B", "C", "D"}) {
                ManagedFamily family;
                family.name = name;
                families[name] = database->add(family);
            }
        });
    }

    void addFont(const std::string& id, const std::string& family, double neutral = 0)
    {
        database->write([&] {
            ManagedFont font;
            font.id = id;
            font.name = id;
            font.neutral = neutral;
            if (!family.empty())
                font.family = families.at(family);
            database->add(font);
        });
    }
    void setFamily(const std::string& id, const std::string& family)
    {
        ManagedFont font = this->font(id);
        font.family = family.empty() ? Link<ManagedFamily>() : Link<ManagedFamily>(families.at(family));
        database->write([&] { database->addOrUpdate(font); });
    }
    void removeFont(const std::string& id)
    {
        database->write([&] { database->remove<ManagedFont>(font(id).key); });
    }

    void load(GroupingContainer::PrimaryFontRule rule = GroupingContainer::primaryFontRule(
                  Ordering::Subordering::appearance, Ordering::Key::name))
    {
        auto results = FontRepo(database).results(std::nullopt, {{"id", true}});
        container = std::make_shared<GroupingContainer>(
            std::vector<Tag>{}, Ordering{}, nullptr, std::move(rule),
            [this](const ManagedFont& font, const Tag& tag) { return tagged.count({font.id, tag.id()}) > 0; },
            results);
        subscription =
            container->notifier()->subscribe([this](const CollectionChange& change) { changes.push_back(change); });
        GroupingContainer::observe(container);
        settle();
    }
    void settle()
    {
        const auto before = changes.size();
        drainMainQueue([&] { return changes.size() > before; }, 10s);
        ASSERT_EQ(changes.size(), before + 1);
    }

    std::string familyName(const ManagedFont& font)
    {
        for (const auto& [name, key] : families)
            if (font.family && *font.family == key)
                return name;
        return "?";
    }
    std::vector<FamilyRow> rows()
    {
        std::vector<FamilyRow> shown;
        for (std::size_t row = 0; row < container->count(); ++row)
            shown.push_back({familyName(container->managed(row)), container->managed(row).id});
        return shown;
    }
};

} // namespace

TEST(GroupingContainer, ShowsOneRowPerFamilyWithFamilylessFontsTogether)
{
    GroupingFixture f;
    for (auto [id, family] : {std::pair{"f1", "B"}, {"f2", ""}, {"f3", "A"}, {"f4", "B"}, {"f5", ""}})
        f.addFont(id, family);
    f.load();
    EXPECT_TRUE(f.changes[0].isInitial());
    EXPECT_EQ(f.rows(), (std::vector<FamilyRow>{{"B", "f1"}, {"?", "f2"}, {"A", "f3"}}));
    EXPECT_TRUE(f.container->isGrouping());
    EXPECT_EQ(f.container->managedList(1).size(), 2u);
    EXPECT_EQ(f.container->index("f5"), 1u);
    EXPECT_FALSE(f.container->index("nope"));
    EXPECT_EQ(f.container->primaries().size(), 3u);
    EXPECT_EQ(f.container->managedFonts().size(), 5u);
}

// A stored font's row comes from its key as it does from its id; one that
// left the list has none, and a font never stored is looked for by its id.
TEST(GroupingContainer, FindsAStoredFontsRowByItsKeyAsByItsID)
{
    GroupingFixture f;
    for (auto [id, family] : {std::pair{"f1", "B"}, {"f2", ""}, {"f3", "A"}, {"f4", "B"}, {"f5", ""}, {"f6", "C"}})
        f.addFont(id, family);
    f.load();
    for (const char* id : {"f1", "f2", "f3", "f4", "f5", "f6"}) {
        const ManagedFont font = f.font(id);
        ASSERT_NE(font.key, 0) << id;
        EXPECT_EQ(f.container->rowOf(font), f.container->index(id)) << id;
        EXPECT_TRUE(f.container->rowOf(font)) << id;
    }
    EXPECT_EQ(f.container->rowOf(f.font("f6")), 3u);

    const ManagedFont gone = f.font("f3");
    f.removeFont("f3");
    f.settle();
    EXPECT_FALSE(f.container->rowOf(gone));
    EXPECT_EQ(f.container->rowOf(f.font("f6")), 2u);

    ManagedFont unstored;
    unstored.id = "f5";
    EXPECT_EQ(f.container->rowOf(unstored), 1u);
    unstored.id = "nope";
    EXPECT_FALSE(f.container->rowOf(unstored));
}

// A large set's fonts are read in parts at once; put together, the parts are
// the fonts of the keys in their order, each record whole as one read gives
// it, a key given twice included, and a key whose font is gone left out.
TEST(GroupingContainer, FontsReadInPartsAreTheFontsOfOneRead)
{
    GroupingFixture f;
    for (int n = 0; n < 10; ++n) {
        const std::string id = "f" + std::to_string(n);
        f.addFont(id, n % 3 == 2 ? "" : n % 2 ? "A" : "B", n);
        // Texts, absent and present optionals, numbers and dates of every record.
        ManagedFont font = f.font(id);
        font.displayName = "Face " + std::to_string(n * 7);
        font.familyName = n % 2 ? "A" : "B";
        if (n % 2)
            font.designer = "Designer " + std::to_string(n);
        if (n % 3)
            font.subFamilyName = n % 3 == 1 ? "Bold" : "Italic";
        font.localizedDisplayName = n == 4 ? std::optional<std::string>("Visage") : std::nullopt;
        font.weight = n / 10.0;
        font.digest2 = n % 4 ? std::optional<std::int64_t>(n * 1000) : std::nullopt;
        font.activated = n % 5 ? std::optional<Date>(Date(std::chrono::seconds(1'700'000'000 + n))) : std::nullopt;
        f.database->write([&] { f.database->addOrUpdate(font); });
    }
    std::vector<ObjectKey> keys;
    for (int n : {7, 2, 9, 0, 4, 4, 1, 8, 3, 6, 5})
        keys.push_back(f.database->objectForPrimaryKey<ManagedFont>("f" + std::to_string(n))->key);
    keys.push_back(987654);
    auto records = [](const std::vector<ManagedFont>& fonts) {
        std::vector<std::pair<ObjectKey, StoredRow>> read;
        for (const ManagedFont& font : fonts)
            read.emplace_back(font.key, stored::rowOf(font));
        return read;
    };
    const auto whole = records(f.database->objects<ManagedFont>(keys));
    EXPECT_EQ(whole.size(), 11u);
    for (std::size_t perPart : {1u, 3u, 5u, 100u}) {
        SCOPED_TRACE(perPart);
        EXPECT_EQ(records(GroupingContainer::readFonts(f.config, keys, perPart)), whole);
    }
}

// A list of the whole library reads every font beforehand, beside its set's
// first keys. A font changed, moved to another family or added while the
// list starts (a file found changed on disk) shows as it is now, whichever
// read the write lands before or after.
TEST(GroupingContainer, FontsWrittenWhileTheListStartsShowAsTheyAreNow)
{
    struct Case {
        const char* what;
        std::function<void(GroupingFixture&)> write;
        std::vector<FamilyRow> rows;
    };
    const std::vector<Case> cases{
        {"a font renamed",
         [](GroupingFixture& f) {
             ManagedFont font = f.font("f2");
             font.name = "f2 renamed";
             f.database->write([&] { f.database->addOrUpdate(font); });
         },
         {{"A", "f1"}, {"B", "f2"}}},
        {"a font moved to another family", [](GroupingFixture& f) { f.setFamily("f3", "C"); },
         {{"A", "f1"}, {"B", "f2"}, {"C", "f3"}}},
        {"a font added", [](GroupingFixture& f) { f.addFont("f0", "D"); },
         {{"D", "f0"}, {"A", "f1"}, {"B", "f2"}}},
    };
    // The write races the reads: each case runs a few times.
    for (int round = 0; round < 24; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            GroupingFixture f;
            for (auto [id, family] : {std::pair{"f1", "A"}, {"f2", "B"}, {"f3", "B"}})
                f.addFont(id, family);
            auto results = FontRepo(f.database).results(std::nullopt, {{"id", true}});
            f.container = std::make_shared<GroupingContainer>(std::vector<Tag>{}, Ordering{}, nullptr,
                                                              GroupingContainer::primaryFontRule(
                                                                  Ordering::Subordering::appearance, Ordering::Key::name),
                                                              nullptr, results);
            GroupingContainer::observe(f.container);
            c.write(f);
            auto shown = [&] {
                if (f.rows() != c.rows)
                    return false;
                // Every record the groups hold is the stored one.
                for (std::size_t row = 0; row < f.container->count(); ++row)
                    for (const ManagedFont& font : f.container->managedList(row))
                        if (stored::rowOf(font) != stored::rowOf(f.font(font.id)))
                            return false;
                return true;
            };
            drainMainQueue(shown, 10s);
            EXPECT_TRUE(shown());
        }
}

TEST(GroupingContainer, AFamilyAnswersTagQuestionsForAllItsFonts)
{
    GroupingFixture f;
    for (auto id : {"a1", "a2", "a3"})
        f.addFont(id, "A");
    f.addFont("b1", "B");
    f.tagged = {{"a1", "Work"}, {"a3", "Work"}};
    f.load();
    const Tag work = Tag::custom("Work");
    EXPECT_EQ(f.container->tagMatch(0, work), Match::some);
    EXPECT_EQ(f.container->tagMatch(1, work), Match::none);
    f.tagged.insert({"a2", "Work"});
    EXPECT_EQ(f.container->tagMatch(0, work), Match::all);
    f.tagged = {{"a2", "Work"}};
    std::vector<std::string> ids;
    for (const auto& font : f.container->count(work))
        ids.push_back(font.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a1", "a2", "a3"}));
}

TEST(GroupingContainer, NeutralRuleChoosesTheSmallestNeutralValue)
{
    GroupingFixture f;
    f.addFont("a1", "A", 3);
    f.addFont("a2", "A", 1);
    f.addFont("a3", "A", 1);
    f.load(GroupingContainer::primaryFontRule(Ordering::Subordering::neutral, Ordering::Key::file));
    EXPECT_EQ(f.container->managed(0).id, "a2");
    f.load(GroupingContainer::primaryFontRule(Ordering::Subordering::neutral, Ordering::Key::designer));
    EXPECT_EQ(f.container->managed(0).id, "a1");
}

// Applying each delivered change to a copy of the rows shown before it gives
// exactly the rows shown after it, while the store adds, removes and edits
// fonts and moves them between families.
TEST(GroupingContainer, EveryDeliveredChangeTurnsTheOldRowsIntoTheNew)
{
    GroupingFixture f;
    std::mt19937 random(7);
    const std::vector<std::string> familyNames = {"", "A", "B", "C", "D"};
    auto anyFamily = [&] { return familyNames[random() % familyNames.size()]; };
    std::vector<std::string> ids;
    int next = 0;
    auto newId = [&] {
        char id[8];
        std::snprintf(id, sizeof id, "f%03d", next++);
        return std::string(id);
    };
    for (int i = 0; i < 8; ++i) {
        ids.push_back(newId());
        f.addFont(ids.back(), anyFamily());
    }
    // Ids are inserted at random places of the id order.
    std::shuffle(ids.begin(), ids.end(), random);
    f.load();

    for (int round = 0; round < 40; ++round) {
        auto shown = f.rows();
        const auto action = random() % 4;
        if (action == 0 || ids.size() < 3) {
            std::string id = "f" + std::to_string(random() % 1000);
            if (f.database->objectForPrimaryKey<ManagedFont>(id))
                continue;
            ids.push_back(id);
            f.addFont(id, anyFamily());
        } else if (action == 1) {
            const auto at = random() % ids.size();
            f.removeFont(ids[at]);
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            f.setFamily(ids[random() % ids.size()], anyFamily());
        }
        f.settle();
        const auto* update = f.changes.back().asUpdate();
        ASSERT_TRUE(update) << "round " << round;
        const auto now = f.rows();
        for (auto it = update->deletions.rbegin(); it != update->deletions.rend(); ++it)
            shown.erase(shown.begin() + *it);
        for (auto at : update->insertions)
            shown.insert(shown.begin() + at, now[static_cast<std::size_t>(at)]);
        ASSERT_EQ(shown, now) << "round " << round;
    }
}

// The first rows are grouped on a worker. A write that lands while those
// groups are on their way (before, between or after the set's first
// delivery) leaves the rows shown matching the store once all has arrived,
// and the container's first delivery is still its initial one: the rows
// never follow an older set's positions.
TEST(GroupingContainer, AWriteWhileTheFirstRowsAreGroupedStillLeavesTheStoresRows)
{
    struct Case {
        const char* name;
        std::function<void(GroupingFixture&)> write;
        std::vector<FamilyRow> rows;
    };
    const Case cases[] = {
        {"a font added", [](GroupingFixture& f) { f.addFont("f0", "C"); },
         {{"C", "f0"}, {"B", "f1"}, {"?", "f2"}, {"A", "f3"}}},
        {"a font removed", [](GroupingFixture& f) { f.removeFont("f1"); }, {{"?", "f2"}, {"A", "f3"}, {"B", "f4"}}},
        {"a font moved to another family", [](GroupingFixture& f) { f.setFamily("f4", "D"); },
         {{"B", "f1"}, {"?", "f2"}, {"A", "f3"}, {"D", "f4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes at each turn of the main queue in turn, from
        // before the first delivery until after it.
        for (int turns = 0; turns < 4; ++turns) {
            SCOPED_TRACE(turns);
            GroupingFixture f;
            for (auto [id, family] : {std::pair{"f1", "B"}, {"f2", ""}, {"f3", "A"}, {"f4", "B"}})
                f.addFont(id, family);
            auto results = FontRepo(f.database).results(std::nullopt, {{"id", true}});
            f.container = std::make_shared<GroupingContainer>(
                std::vector<Tag>{}, Ordering{}, nullptr,
                GroupingContainer::primaryFontRule(Ordering::Subordering::appearance, Ordering::Key::name),
                [](const ManagedFont&, const Tag&) { return false; }, results);
            f.subscription = f.container->notifier()->subscribe(
                [&f](const CollectionChange& change) { f.changes.push_back(change); });
            GroupingContainer::observe(f.container);
            for (int turn = 0; turn < turns; ++turn)
                drainMainQueue([] { return false; }, 5ms);
            c.write(f);
            drainMainQueue([&] { return f.rows() == c.rows; }, 10s);
            ASSERT_FALSE(f.changes.empty());
            EXPECT_TRUE(f.changes.front().isInitial());
            EXPECT_EQ(f.rows(), c.rows);
            EXPECT_EQ(f.container->managedFonts().size(), f.database->objects<ManagedFont>().size());
            // Nothing more is on its way that would move the rows again.
            drainMainQueue([] { return false; }, 50ms);
            EXPECT_EQ(f.rows(), c.rows);
        }
    }
}

} // namespace glyphora
