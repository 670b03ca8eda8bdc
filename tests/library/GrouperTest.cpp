// Grouping a live set into families: the rows reported for each change, and,
// over random changes, that applying each reported change to the old rows
// gives exactly the new ones.

#include "library/Grouper.h"

#include <gtest/gtest.h>

#include <random>

using namespace glyphora;

namespace {

struct GroupedFont {
    int id;
    std::string family; // empty: no family
    bool operator==(const GroupedFont&) const = default;
};

using FontGrouper = Grouper<GroupedFont>;
using GroupRows = std::vector<CollectionChange::Index>;

std::string groupedFamilyKey(const GroupedFont& font) { return font.family.empty() ? "?" : font.family; }

FontGrouper::Source groupedSource(const std::vector<GroupedFont>& fonts)
{
    return {[&fonts](std::size_t i) { return fonts[i]; }, fonts.size()};
}

// Each row as its family key and members, for comparing whole lists.
std::vector<std::vector<GroupedFont>> groupedRows(const FontGrouper& grouper) { return grouper.groups(); }

struct GroupingFixture {
    std::vector<GroupedFont> fonts;
    FontGrouper grouper{groupedFamilyKey};

    explicit GroupingFixture(std::vector<GroupedFont> initial) : fonts(std::move(initial))
    {
        grouper.rebuild(groupedSource(fonts));
    }
    CollectionChange::Update change(std::vector<GroupedFont> next, GroupRows deletions, GroupRows insertions,
                                    GroupRows modifications = {})
    {
        fonts = std::move(next);
        return grouper.apply(groupedSource(fonts), deletions, insertions, modifications);
    }
};

const GroupedFont A1{1, "A"}, A2{2, "A"}, B1{3, "B"}, C1{4, "C"}, B0{5, "B"};

} // namespace

namespace glyphora {
// Readable failures for the row lists.
static void PrintTo(const CollectionChange::Update& change, std::ostream* out)
{
    auto list = [out](const GroupRows& rows) {
        *out << "[";
        for (auto r : rows)
            *out << " " << r;
        *out << " ]";
    };
    list(change.deletions);
    list(change.insertions);
    list(change.modifications);
}
} // namespace glyphora

TEST(Grouper, GroupsByFamilyInOrderOfFirstFontWithOneGroupForFontsWithoutFamily)
{
    GroupingFixture f({{1, ""}, A1, {2, ""}, B1, A2});
    EXPECT_EQ(groupedRows(f.grouper), (std::vector<std::vector<GroupedFont>>{
                                          {{1, ""}, {2, ""}}, {A1, A2}, {B1}}));
    EXPECT_EQ(f.grouper.groupIndex("?"), 0u);
    EXPECT_EQ(f.grouper.mapping()[4], (FontGrouper::GroupPath{1, 1}));
}

TEST(Grouper, ReportsFamilyRowsForEachKindOfChange)
{
    struct Case {
        const char* what;
        std::vector<GroupedFont> after;
        GroupRows deletions, insertions, modifications;
        CollectionChange::Update expected;
    };
    const std::vector<Case> cases = {
        {"a font that is not its family's first goes", {A1, B1}, {1}, {}, {}, {{}, {}, {0}}},
        {"the family's first font goes", {A2, B1}, {0}, {}, {}, {{0}, {0}, {}}},
        {"the family's only font goes", {A1, A2}, {2}, {}, {}, {{1}, {}, {}}},
        {"a new family between two others", {A1, A2, C1, B1}, {}, {2}, {}, {{}, {1}, {}}},
        {"a new first font of a family", {A1, A2, B0, B1}, {}, {2}, {}, {{1}, {1}, {}}},
        {"a modification within the family", {A1, A2, B1}, {}, {}, {1}, {{}, {}, {0}}},
        {"a later font moves from A to B", {A1, {2, "B"}, B1}, {}, {}, {1}, {{1}, {1}, {0}}},
        {"the first font moves from A to B", {{1, "B"}, A2, B1}, {}, {}, {0}, {{0, 1}, {0, 1}, {}}},
        {"the only font of B moves to A", {A1, A2, {3, "A"}}, {}, {}, {2}, {{0, 1}, {0}, {}}},
        {"a row both deleted and modified is deleted only", {A2, B1}, {0}, {}, {0}, {{0}, {0}, {}}},
    };
    for (const auto& c : cases) {
        GroupingFixture f({A1, A2, B1});
        EXPECT_EQ(f.change(c.after, c.deletions, c.insertions, c.modifications), c.expected) << c.what;
    }
}

TEST(Grouper, ModificationsWithinFamiliesKeepTheGroupsCurrentWithoutRegrouping)
{
    GroupingFixture f({A1, A2, B1});
    GroupedFont renamed = A2;
    renamed.id = 20;
    f.change({A1, renamed, B1}, {}, {}, {1});
    EXPECT_EQ(f.grouper.groups()[0], (std::vector<GroupedFont>{A1, renamed}));
}

TEST(Grouper, EveryReportedChangeTurnsTheOldRowsIntoTheNew)
{
    std::mt19937 random(22);
    const std::vector<std::string> families = {"", "A", "B", "C", "D", "E"};
    auto anyFamily = [&] { return families[random() % families.size()]; };
    int nextId = 0;
    std::vector<GroupedFont> start;
    for (; nextId < 10; ++nextId)
        start.push_back({nextId, anyFamily()});
    GroupingFixture f(start);

    for (int round = 0; round < 500; ++round) {
        auto oldRows = groupedRows(f.grouper);
        GroupRows deletions, insertions, modifications;
        std::vector<GroupedFont> next;
        for (std::size_t i = 0; i < f.fonts.size(); ++i) {
            const auto roll = random() % 8;
            if (roll == 0) {
                deletions.push_back(static_cast<CollectionChange::Index>(i));
                continue;
            }
            GroupedFont font = f.fonts[i];
            if (roll == 1) {
                modifications.push_back(static_cast<CollectionChange::Index>(i));
                font.family = random() % 2 ? anyFamily() : font.family;
            }
            next.push_back(font);
        }
        const int firstNew = nextId;
        for (auto k = random() % 4; k > 0; --k)
            next.insert(next.begin() + static_cast<std::ptrdiff_t>(random() % (next.size() + 1)),
                        {nextId++, anyFamily()});
        for (std::size_t i = 0; i < next.size(); ++i)
            if (next[i].id >= firstNew)
                insertions.push_back(static_cast<CollectionChange::Index>(i));

        const auto change = f.change(next, deletions, insertions, modifications);
        const auto newRows = groupedRows(f.grouper);
        for (const GroupRows* rows : {&change.deletions, &change.insertions, &change.modifications}) {
            ASSERT_TRUE(std::is_sorted(rows->begin(), rows->end()));
            ASSERT_TRUE(std::adjacent_find(rows->begin(), rows->end()) == rows->end());
        }
        for (auto m : change.modifications)
            ASSERT_FALSE(std::binary_search(change.deletions.begin(), change.deletions.end(), m));

        // Rows kept in place must be the same family with the same first font;
        // those whose members changed must be reported modified.
        auto rows = oldRows;
        std::vector<bool> isModified(rows.size(), false);
        for (auto m : change.modifications)
            isModified[static_cast<std::size_t>(m)] = true;
        std::vector<std::pair<std::vector<GroupedFont>, bool>> kept;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (!std::binary_search(change.deletions.begin(), change.deletions.end(), static_cast<CollectionChange::Index>(r)))
                kept.emplace_back(rows[r], isModified[r]);
        for (auto i : change.insertions)
            kept.insert(kept.begin() + i, {newRows[static_cast<std::size_t>(i)], false});
        ASSERT_EQ(kept.size(), newRows.size()) << "round " << round;
        for (std::size_t r = 0; r < kept.size(); ++r) {
            const auto& [was, modified] = kept[r];
            ASSERT_EQ(groupedFamilyKey(was.front()), groupedFamilyKey(newRows[r].front())) << "round " << round;
            ASSERT_EQ(was.front().id, newRows[r].front().id) << "round " << round;
            if (!modified) {
                ASSERT_EQ(was, newRows[r]) << "round " << round << " row " << r;
            }
        }
    }
}

// A change reads only the fonts it inserts or modifies; the others come from
// the groups. The groups must still be what grouping the new set afresh gives,
// modified members (here with a new id) included.
TEST(Grouper, AChangeReadsOnlyItsInsertedAndModifiedFontsAndGroupsAsAFreshRebuild)
{
    std::mt19937 random(7);
    const std::vector<std::string> families = {"", "A", "B", "C"};
    auto anyFamily = [&] { return families[random() % families.size()]; };
    int nextId = 0;
    std::vector<GroupedFont> fonts;
    for (; nextId < 12; ++nextId)
        fonts.push_back({nextId, anyFamily()});
    FontGrouper grouper(groupedFamilyKey);
    grouper.rebuild(groupedSource(fonts));
    // Grouped from the set's elements taken over, it groups and follows alike.
    FontGrouper taken(groupedFamilyKey);
    taken.rebuild(std::vector<GroupedFont>(fonts));

    for (int round = 0; round < 300; ++round) {
        GroupRows deletions, insertions, modifications;
        std::vector<GroupedFont> next;
        std::vector<bool> isNew;
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            const auto roll = random() % 6;
            if (roll == 0) {
                deletions.push_back(static_cast<CollectionChange::Index>(i));
                continue;
            }
            GroupedFont font = fonts[i];
            if (roll == 1) {
                modifications.push_back(static_cast<CollectionChange::Index>(i));
                font.id = nextId++;
                if (random() % 2)
                    font.family = anyFamily();
            }
            next.push_back(font);
            isNew.push_back(false);
        }
        for (auto k = random() % 3; k > 0; --k) {
            const auto at = static_cast<std::ptrdiff_t>(random() % (next.size() + 1));
            next.insert(next.begin() + at, {nextId++, anyFamily()});
            isNew.insert(isNew.begin() + at, true);
        }
        for (std::size_t i = 0; i < next.size(); ++i)
            if (isNew[i])
                insertions.push_back(static_cast<CollectionChange::Index>(i));

        std::size_t reads = 0;
        FontGrouper::Source counted{[&](std::size_t i) {
                                        ++reads;
                                        return next[i];
                                    },
                                    next.size()};
        const auto rows = grouper.apply(counted, deletions, insertions, modifications);
        EXPECT_EQ(reads, insertions.size() + modifications.size()) << "round " << round;
        FontGrouper fresh(groupedFamilyKey);
        fresh.rebuild(groupedSource(next));
        ASSERT_EQ(grouper.groups(), fresh.groups()) << "round " << round;
        ASSERT_EQ(grouper.mapping(), fresh.mapping()) << "round " << round;
        ASSERT_EQ(taken.apply(groupedSource(next), deletions, insertions, modifications), rows) << "round " << round;
        ASSERT_EQ(taken.groups(), fresh.groups()) << "round " << round;
        FontGrouper freshTaken(groupedFamilyKey);
        freshTaken.rebuild(std::vector<GroupedFont>(next));
        ASSERT_EQ(freshTaken.groups(), fresh.groups()) << "round " << round;
        ASSERT_EQ(freshTaken.mapping(), fresh.mapping()) << "round " << round;
        for (const std::string& family : families)
            ASSERT_EQ(freshTaken.groupIndex(groupedFamilyKey({0, family})), fresh.groupIndex(groupedFamilyKey({0, family})));
        // Keys made beforehand, and the groups filled in parts (here one
        // after the other, in reverse), group alike too.
        std::vector<GroupedFont> lent = next;
        std::vector<std::string> keys;
        for (const GroupedFont& font : lent)
            keys.push_back(groupedFamilyKey(font));
        FontGrouper parted(groupedFamilyKey);
        parted.rebuildTaking(
            lent.size(), [&](std::size_t i) -> GroupedFont& { return lent[i]; },
            [&](std::size_t i) -> const std::string& { return keys[i]; },
            [](std::size_t parts, const std::function<void(std::size_t)>& each) {
                for (std::size_t part = parts; part-- > 0;)
                    each(part);
            },
            3);
        ASSERT_EQ(parted.groups(), fresh.groups()) << "round " << round;
        ASSERT_EQ(parted.mapping(), fresh.mapping()) << "round " << round;
        fonts = std::move(next);
    }
}

// A change whose counts do not add up to the set's size (three rows and one
// insertion, but three rows after it) is not trusted: the set is read again, whole.
TEST(Grouper, AChangeThatDoesNotFitTheGroupsReadsTheWholeSet)
{
    GroupingFixture f({A1, A2, B1});
    f.change({C1, A1, A2}, {}, {0});
    EXPECT_EQ(groupedRows(f.grouper), (std::vector<std::vector<GroupedFont>>{{C1}, {A1, A2}}));
}
