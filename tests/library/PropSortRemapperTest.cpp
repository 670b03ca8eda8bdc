// The in-memory order of font lists: what each property sorter computes and
// compares, and how a sorted list follows its parent's changes.

#include "library/PropSortRemapper.h"
#include "library/PropSorters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

using namespace glyphora;

namespace {

using SortIndices = std::vector<CollectionChange::Index>;

ManagedFont designedBy(std::optional<std::string> designer, double weight = 0)
{
    ManagedFont font;
    font.designer = std::move(designer);
    font.weight = weight;
    return font;
}

StringPropSorter designerSorter(bool ascending)
{
    return {ascending, [](const ManagedFont& font) { return font.designer; }};
}

// A parent list of rows, each a designer and a family sort name.
struct SortParentRow {
    std::string designer;
    std::string familySortName;
};

struct SortedListFixture {
    std::vector<SortParentRow> rows;
    PropSortRemapper<StringPropSorter> remapper{designerSorter(true)};

    RemapperSource source()
    {
        return {[this] { return rows.size(); },
                madeFonts([this](CollectionChange::Index row) {
                    return std::vector<ManagedFont>{designedBy(rows[static_cast<std::size_t>(row)].designer)};
                }),
                [this](CollectionChange::Index row, bool) { return rows[static_cast<std::size_t>(row)].familySortName; }};
    }
    // Designers in display order.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (CollectionChange::Index r = 0; r < remapper.count(); ++r)
            out.push_back(rows[static_cast<std::size_t>(remapper.map(r))].designer);
        return out;
    }
};

} // namespace

TEST(StringSorterOrder, EmptyTextsAndNumbers)
{
    struct Case {
        std::string a, b;
        bool ascending;
        int expected;
    } cases[] = {
        {"", "", true, 0},        {"", "A", true, 1},       {"A", "", true, -1},
        {"", "A", false, -1},     {"A", "", false, 1},      {"1.9", "1.10", true, -1},
        {"1.9", "1.10", false, 1}, {"b", "A", true, 1},     {"a", "B", false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringSorter{c.ascending}.compare(c.a, c.b), c.expected) << c.a << " / " << c.b << " " << c.ascending;
}

TEST(StringPropSorterProp, FamilyTakesLeastOrGreatestValue)
{
    const std::vector<ManagedFont> family{designedBy("B"), designedBy(std::nullopt), designedBy("A")};
    EXPECT_EQ(designerSorter(true).prop(family), "A");
    EXPECT_EQ(designerSorter(false).prop(family), "B");
    EXPECT_EQ(designerSorter(true).prop({designedBy(std::nullopt)}), "");
    // An empty text is a value of its own: it is the least.
    EXPECT_EQ(designerSorter(true).prop({designedBy("A"), designedBy("")}), "");
}

TEST(WeightPropSorterOrder, RangesAndDirections)
{
    WeightPropSorter ascending{true}, descending{false};
    const std::vector<ManagedFont> family{designedBy("", 0.4), designedBy("", std::nan("")), designedBy("", -0.2)};
    EXPECT_EQ(ascending.prop(family), (WeightPropSorter::Range{-200, 400}));
    EXPECT_EQ(ascending.prop({designedBy("", std::nan(""))}), (WeightPropSorter::Range{-1000, -1000}));

    struct Case {
        WeightPropSorter::Range a, b;
        int ascending, descending;
    } cases[] = {
        {{0, 100}, {0, 200}, -1, 1},    // same lightest: the heavier range second ascending, first descending
        {{-100, 500}, {0, 200}, -1, -1}, // heaviest decides descending
        {{100, 500}, {0, 500}, 1, -1},   // same heaviest descending: larger lightest first
        {{0, 0}, {0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ascending.compare(c.a, c.b), c.ascending) << c.a.min << "," << c.a.max;
        EXPECT_EQ(descending.compare(c.a, c.b), c.descending) << c.a.min << "," << c.a.max;
    }
}

TEST(LastActivatedPropSorterOrder, NeverActivatedFirstAscendingLastDescending)
{
    const Date early = Date{} + std::chrono::hours(1), late = Date{} + std::chrono::hours(2);
    ManagedFont a, b, never;
    a.activated = early;
    b.activated = late;
    EXPECT_EQ(LastActivatedPropSorter{true}.prop({b, never, a}), early);
    EXPECT_EQ(LastActivatedPropSorter{false}.prop({a, never, b}), late);
    EXPECT_EQ(LastActivatedPropSorter{true}.prop({never}), std::nullopt);

    LastActivatedPropSorter ascending{true}, descending{false};
    EXPECT_LT(ascending.compare(std::nullopt, early), 0);
    EXPECT_LT(ascending.compare(early, late), 0);
    EXPECT_GT(descending.compare(std::nullopt, early), 0);
    EXPECT_LT(descending.compare(late, early), 0);
    EXPECT_EQ(descending.compare(std::nullopt, std::nullopt), 0);
}

TEST(FinalInsertionPositions, LaterInsertionsPushEarlierRowsDown)
{
    struct Case {
        SortIndices recorded, expected;
    } cases[] = {
        {{}, {}}, {{3}, {3}}, {{0, 0, 0}, {0, 1, 2}}, {{2, 0}, {0, 3}}, {{1, 5, 1}, {1, 2, 6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(finalInsertionPositions(c.recorded), c.expected);
}

TEST(PropSortRemapperChanges, SortsStablyAndMapsDeletions)
{
    SortedListFixture list;
    list.rows = {{"B", "x"}, {"A", "y"}, {"C", "z"}, {"A", "w"}};
    list.remapper.rebuild(list.source());
    // Equal designers keep the parent order (no family name tie-break here).
    EXPECT_EQ(list.remapper.mapping()[0].idx, 1);
    EXPECT_EQ(list.remapper.mapping()[1].idx, 3);
    EXPECT_EQ(list.shown(), (std::vector<std::string>{"A", "A", "B", "C"}));

    list.rows.erase(list.rows.begin());
    const auto update = list.remapper.apply(list.source(), {0}, {}, {});
    EXPECT_EQ(update, (CollectionChange::Update{{2}, {}, {}}));
    EXPECT_EQ(list.shown(), (std::vector<std::string>{"A", "A", "C"}));
    EXPECT_EQ(list.remapper.reverse(0), 0);
    EXPECT_EQ(list.remapper.reverse(1), 2);
}

TEST(PropSortRemapperChanges, NewRowWithEqualPropertyGoesByFamilySortName)
{
    SortedListFixture list;
    list.rows = {{"X", "A"}, {"X", "C"}, {"X", "E"}};
    list.remapper.rebuild(list.source());

    list.rows.push_back({"X", "D"});
    EXPECT_EQ(list.remapper.apply(list.source(), {}, {3}, {}).insertions, (SortIndices{2}));
    list.rows.push_back({"X", "C"});
    EXPECT_EQ(list.remapper.apply(list.source(), {}, {4}, {}).insertions, (SortIndices{2}));
    std::vector<std::string> names;
    for (CollectionChange::Index r = 0; r < list.remapper.count(); ++r)
        names.push_back(list.rows[static_cast<std::size_t>(list.remapper.map(r))].familySortName);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "C", "D", "E"}));
}

TEST(PropSortRemapperChanges, ModifiedRowKeepsItsPlace)
{
    SortedListFixture list;
    list.rows = {{"B", ""}, {"A", ""}, {"C", ""}};
    list.remapper.rebuild(list.source());
    list.rows[1].designer = "Z";
    EXPECT_EQ(list.remapper.apply(list.source(), {}, {}, {1}), (CollectionChange::Update{{}, {}, {0}}));
    EXPECT_EQ(list.shown(), (std::vector<std::string>{"Z", "B", "C"}));
}

// Applying each reported change to a copy of the rows shown before it (drop
// the deleted rows, then place each inserted row at its position in ascending
// order, then reread the modified ones) must give exactly the rows shown after.
TEST(PropSortRemapperChanges, ReportedChangesReproduceTheShownRows)
{
    std::mt19937 random(2024);
    int nextName = 0;
    auto newRow = [&] {
        return SortParentRow{std::string(1, static_cast<char>('A' + random() % 5)),
                             "f" + std::to_string(nextName++ % 7)};
    };
    for (bool ascending : {true, false}) {
        SortedListFixture list;
        list.remapper = PropSortRemapper<StringPropSorter>(designerSorter(ascending));
        for (int i = 0; i < 12; ++i)
            list.rows.push_back(newRow());
        list.remapper.rebuild(list.source());

        for (int round = 0; round < 200; ++round) {
            std::vector<std::string> before = list.shown();
            SortIndices deletions, insertions, modifications;
            std::vector<SortParentRow> after;
            for (std::size_t p = 0; p < list.rows.size(); ++p) {
                const auto roll = random() % 10;
                if (roll == 0) {
                    deletions.push_back(static_cast<CollectionChange::Index>(p));
                    continue;
                }
                if (roll == 1)
                    modifications.push_back(static_cast<CollectionChange::Index>(p));
                while (random() % 8 == 0) {
                    insertions.push_back(static_cast<CollectionChange::Index>(after.size()));
                    after.push_back(newRow());
                }
                after.push_back(list.rows[p]);
            }
            if (random() % 3 == 0) {
                insertions.push_back(static_cast<CollectionChange::Index>(after.size()));
                after.push_back(newRow());
            }
            list.rows = after;
            const auto update = list.remapper.apply(list.source(), deletions, insertions, modifications);

            ASSERT_TRUE(std::is_sorted(update.deletions.begin(), update.deletions.end()));
            ASSERT_TRUE(std::is_sorted(update.modifications.begin(), update.modifications.end()));
            for (auto it = update.deletions.rbegin(); it != update.deletions.rend(); ++it)
                before.erase(before.begin() + *it);
            const std::vector<std::string> shown = list.shown();
            for (auto row : update.insertions)
                before.insert(before.begin() + row, shown[static_cast<std::size_t>(row)]);
            ASSERT_EQ(before, shown) << "round " << round;
            // Every parent row is shown once, and reverse() finds it.
            ASSERT_EQ(list.remapper.count(), static_cast<CollectionChange::Index>(list.rows.size()));
            for (CollectionChange::Index r = 0; r < list.remapper.count(); ++r)
                ASSERT_EQ(list.remapper.reverse(list.remapper.map(r)), r);
        }
    }
}

TEST(VersionPropSorterProp, OneVersionPerStoredTextAndNumericOrder)
{
    auto withVersion = [](std::optional<std::string> version) {
        ManagedFont font;
        font.version = std::move(version);
        return font;
    };
    const std::vector<ManagedFont> family{withVersion("Version 1.10;hotconv"), withVersion(std::nullopt),
                                          withVersion("1.9")};
    EXPECT_EQ(VersionPropSorter{true}.prop(family), "1.10"); // plain string order picks the row's value
    EXPECT_EQ(VersionPropSorter{false}.prop(family), "1.9");
    EXPECT_EQ(VersionPropSorter{true}.prop({withVersion(std::nullopt)}), "");
    // Rows compare their values by number: 1.9 before 1.10 ascending.
    EXPECT_LT(VersionPropSorter{true}.compare("1.9", "1.10"), 0);
    EXPECT_GT(VersionPropSorter{false}.compare("1.9", "1.10"), 0);
}

TEST(StyleRangePropSorterProp, NamesThenSpreadThenHeaviestThenCount)
{
    auto style = [](std::string name, double weight) {
        ManagedFont font;
        font.name = std::move(name);
        font.weight = weight;
        return font;
    };
    StyleRangePropSorter sorter{true};
    // Two names, 400 to 700 (spread 30), heaviest 0.4 (70), three fonts.
    EXPECT_EQ(sorter.prop({style("R", 0), style("B", 0.4), style("B", std::nan(""))}), 2'000'000 + 30 * 10'000 + 70 * 100 + 3);
    // No weights: both ends -1.0, so no spread and no top.
    EXPECT_EQ(sorter.prop({style("R", std::nan(""))}), 1'000'000 + 1);
    EXPECT_EQ(sorter.prop({}), 0);
    EXPECT_LT(sorter.compare(1, 2), 0);
    EXPECT_GT(StyleRangePropSorter{false}.compare(1, 2), 0);
}

TEST(FontTypePropSorterProp, ClassesAndMixedRows)
{
    struct Case {
        int rank, code;
    } codes[] = {
        {0, 0},   {149, 0}, {150, 1}, {167, 1}, {168, 2}, {185, 2}, {186, 1}, {203, 1}, {204, 3}, {224, 3},
        {225, 1}, {242, 1}, {243, 2}, {260, 2}, {261, 1}, {278, 1}, {279, 3}, {399, 3}, {400, 4}, {699, 4},
        {700, 5}, {998, 5}, {999, 6},
    };
    for (const auto& c : codes)
        EXPECT_EQ(FontTypePropSorter::classCode(c.rank), c.code) << c.rank;

    auto ranked = [](double neutral) {
        ManagedFont font;
        font.neutral = neutral;
        return font;
    };
    // A primary font's negative value is lifted by 2,000,000,000 before its last digits count.
    EXPECT_EQ(FontTypePropSorter{true}.prop({ranked(12'000'150.0 - 2'000'000'000.0)}), 101);
    const std::vector<ManagedFont> mixed{ranked(3'000'150), ranked(5'000'400)};
    EXPECT_EQ(FontTypePropSorter{true}.prop(mixed), 102);
    EXPECT_EQ(FontTypePropSorter{false}.prop(mixed), 398);
    EXPECT_EQ(FontTypePropSorter{true}.prop({}), 1000);
    // Mixed CFF row after pure CFF rows, before TrueType ones.
    EXPECT_GT(FontTypePropSorter{true}.compare(102, 101), 0);
    EXPECT_LT(FontTypePropSorter{true}.compare(102, 201), 0);
}

TEST(TagPropSorterProp, RowCarriesTheTagOnlyWhenEveryFontDoes)
{
    auto named = [](std::string name) {
        ManagedFont font;
        font.name = std::move(name);
        return font;
    };
    auto inQuickCollection = [](const ManagedFont& font, const Tag& tag) {
        return tag == Tag::quickCollection() && font.name.starts_with("q");
    };
    TagPropSorter ascending{inQuickCollection, Tag::quickCollection(), true};
    EXPECT_TRUE(ascending.prop({named("q1"), named("q2")}));
    EXPECT_FALSE(ascending.prop({named("q1"), named("x")}));
    EXPECT_TRUE(ascending.prop({}));

    EXPECT_LT(ascending.compare(true, false), 0);
    EXPECT_EQ(ascending.compare(true, true), 0);
    EXPECT_GT((TagPropSorter{inQuickCollection, Tag::quickCollection(), false}.compare(true, false)), 0);
}
