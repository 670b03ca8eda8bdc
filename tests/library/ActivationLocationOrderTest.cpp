// The activation and location orders of font lists: the rank of a row by
// how active its fonts are, the location a row is filed under, and where a
// stored font comes from.

#include "library/FontSource.h"
#include "library/ImportedDirectoryFinder.h"
#include "library/PropSortRemapper.h"
#include "library/PropSorters.h"
#include "storage/repos/DirRepo.h"

#include "LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace glyphora;

namespace {

// A font whose id spells its state: 'a' active, 't' active and temporarily
// active, 'T' temporarily active only, 's' an active protected system font,
// '-' inactive.
ManagedFont activationFont(char state, int index)
{
    ManagedFont font;
    font.id = std::string(1, state) + std::to_string(index);
    return font;
}

std::vector<ManagedFont> activationRow(const std::string& states)
{
    std::vector<ManagedFont> fonts;
    for (std::size_t i = 0; i < states.size(); ++i)
        fonts.push_back(activationFont(states[i], static_cast<int>(i)));
    return fonts;
}

ActivationPropSorter activationSorter(bool ascending)
{
    auto carries = [](const ManagedFont& font, const Tag& tag) {
        const char state = font.id[0];
        if (tag == Tag::active())
            return state == 'a' || state == 't' || state == 's';
        if (tag == Tag::tempActive())
            return state == 't' || state == 'T';
        return false;
    };
    return {carries, [](const ManagedFont& font) { return font.id[0] == 's'; }, ascending, {}};
}

} // namespace

TEST(ActivationPropSorterProp, RanksRowsByHowActiveTheyAre)
{
    struct Case {
        const char* states;
        int rank;
    };
    const Case cases[] = {
        {"", 5},     {"-", 5},    {"--", 5},   {"T", 5},   {"T-", 5}, // nothing active, whatever else
        {"s", 4},    {"s-", 4},   {"-st", 4},  {"as", 4},              // a system font wins over the rest
        {"t-", 0},   {"-t", 0},   {"aT-", 0},                          // partly active, temporarily too
        {"t", 1},    {"at", 1},   {"aaT", 0},                          // a temporary-only font is inactive
        {"a-", 2},   {"--a", 2},                                       // partly active
        {"a", 3},    {"aa", 3},                                        // fully active
    };
    const auto sorter = activationSorter(true);
    for (const auto& c : cases)
        EXPECT_EQ(sorter.prop(activationRow(c.states)), c.rank) << '"' << c.states << '"';
}

TEST(ActivationPropSorterOrder, RanksZeroToFiveAndBackWithTiesInParentOrder)
{
    // Parent rows: two rows of rank 3, then one of each other rank, shuffled.
    const std::vector<std::string> rows{"a", "-", "t-", "s", "aa", "a-", "t"};
    RemapperSource source{[&] { return rows.size(); },
                          madeFonts([&](CollectionChange::Index row) { return activationRow(rows[std::size_t(row)]); }),
                          [](CollectionChange::Index, bool) { return std::string(); }};
    auto shown = [&](const PropSortRemapper<ActivationPropSorter>& remapper) {
        std::vector<std::string> out;
        for (CollectionChange::Index r = 0; r < remapper.count(); ++r)
            out.push_back(rows[std::size_t(remapper.map(r))]);
        return out;
    };
    PropSortRemapper<ActivationPropSorter> ascending(activationSorter(true));
    ascending.rebuild(source);
    EXPECT_EQ(shown(ascending), (std::vector<std::string>{"t-", "t", "a-", "a", "aa", "s", "-"}));
    PropSortRemapper<ActivationPropSorter> descending(activationSorter(false));
    descending.rebuild(source);
    EXPECT_EQ(shown(descending), (std::vector<std::string>{"-", "s", "a", "aa", "a-", "t", "t-"}));
}

namespace {

// Fonts whose name is their location tag's id.
LocationPropSorter locationSorter(bool ascending)
{
    static const std::map<std::string, std::size_t> places{{"//first", 0}, {"//second", 1}, {"//third", 2}};
    return {[](const ManagedFont& font) { return Tag::directory(font.name); },
            [](const Tag& tag) -> std::optional<std::size_t> {
                auto found = places.find(tag.id());
                return found == places.end() ? std::nullopt : std::optional(found->second);
            },
            ascending};
}

std::vector<ManagedFont> locatedRow(std::vector<std::string> tagIDs)
{
    std::vector<ManagedFont> fonts;
    for (auto& id : tagIDs) {
        ManagedFont font;
        font.name = std::move(id);
        fonts.push_back(std::move(font));
    }
    return fonts;
}

} // namespace

TEST(LocationPropSorterProp, ChosenLocationAndSpread)
{
    struct Case {
        std::vector<std::string> tags;
        bool ascending;
        const char* chosen;
        int mixedCount;
    };
    const Case cases[] = {
        {{"//second"}, true, "//second", 1},
        {{"//second", "//first", "//second"}, true, "//first", 2},
        {{"//second", "//first"}, false, "//second", 2},
        // Without a place a location counts as the last placed.
        {{"//first", "//elsewhere"}, true, "//first", 2},
        {{"//first", "//elsewhere"}, false, "//elsewhere", 2},
        // Two unplaced locations: the earlier wins.
        {{"//x", "//y"}, false, "//x", 2},
    };
    for (const auto& c : cases) {
        const auto prop = locationSorter(c.ascending).prop(locatedRow(c.tags));
        EXPECT_EQ(prop.tag.id(), c.chosen) << c.tags.size() << " " << c.ascending;
        EXPECT_EQ(prop.mixedCount, c.mixedCount);
    }
    const auto empty = locationSorter(true).prop({});
    EXPECT_EQ(empty.tag, Tag::fontBook());
    EXPECT_EQ(empty.mixedCount, 0);
}

TEST(LocationPropSorterOrder, PlacesFirstAndSpreadRowsAfterSingleOnesInBothDirections)
{
    const std::vector<std::vector<std::string>> rows{
        {"//elsewhere"}, {"//second", "//first"}, {"//second"}, {"//first"}, {"//third"}, {"//first"}};
    RemapperSource source{[&] { return rows.size(); },
                          madeFonts([&](CollectionChange::Index row) { return locatedRow(rows[std::size_t(row)]); }),
                          [](CollectionChange::Index, bool) { return std::string(); }};
    auto order = [&](bool ascending) {
        PropSortRemapper<LocationPropSorter> remapper(locationSorter(ascending));
        remapper.rebuild(source);
        std::vector<CollectionChange::Index> out;
        for (CollectionChange::Index r = 0; r < remapper.count(); ++r)
            out.push_back(remapper.map(r));
        return out;
    };
    // Ascending: first (rows 3 and 5 alone, then the spread row 1), second, third, unplaced.
    EXPECT_EQ(order(true), (std::vector<CollectionChange::Index>{3, 5, 1, 2, 4, 0}));
    // Descending: unplaced, third, second (row 2 alone, then the spread row 1), first.
    EXPECT_EQ(order(false), (std::vector<CollectionChange::Index>{0, 4, 2, 1, 3, 5}));
}

namespace {

struct SourceFixture {
    glyphora::testing::StoreFixture store;
    std::shared_ptr<DirRepo> dirs = std::make_shared<DirRepo>(store.db);
    ImportedDirectoryFinder finder{dirs, [this] { return BookmarkManager::make(store.repo); }};

    void link(const std::string& path) { glyphora::testing::linkFolder(*dirs, path); }
    ManagedFont font(const std::string& id, std::optional<std::string> path, bool isExplicit = false)
    {
        if (!path)
            return store.addFont(id, std::nullopt);
        ManagedBookmark bookmark;
        bookmark.id = "file:" + id;
        bookmark.path = *path;
        bookmark.setStorableType(isExplicit ? StorableBookmarkType::explicitlyImportedFile
                                            : StorableBookmarkType::implicitlyImportedFile);
        bookmark = store.add(bookmark);
        return store.addFont(id, bookmark.key);
    }
};

} // namespace

TEST(FontSource, InnermostLinkedFolderElseHowTheFileCame)
{
    SourceFixture f;
    f.link("/home/me/Fonts");
    f.link("/home/me/Fonts/Sans");
    struct Case {
        std::optional<std::string> path;
        bool isExplicit;
        std::optional<std::string> given;
        Tag tag;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"/home/me/Fonts/a.otf", false, {}, Tag::directory("//home/me/Fonts"), "/home/me/Fonts/"},
        {"/home/me/Fonts/Sans/deep/b.otf", false, {}, Tag::directory("//home/me/Fonts/Sans"), "/home/me/Fonts/Sans/"},
        // Paths are compared exactly: another case is another folder.
        {"/home/me/fonts/a.otf", false, {}, Tag::fontBook(), {}},
        {"/home/me/FontsExtra/a.otf", false, {}, Tag::fontBook(), {}},
        {"/home/me/a.otf", true, {}, Tag::manual(), {}},
        {"/usr/share/fonts/truetype/a.ttf", false, {}, Tag::system(), {}},
        // A given path holds over the bookmark's.
        {"/home/me/a.otf", false, "/home/me/Fonts/Sans/c.otf", Tag::directory("//home/me/Fonts/Sans"),
         "/home/me/Fonts/Sans/"},
        {std::nullopt, false, {}, Tag::all(), {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const ManagedFont font = f.font("font" + std::to_string(n++), c.path, c.isExplicit);
        const FontSource source = findSource(f.finder, font, *f.store.db, c.given);
        EXPECT_EQ(source.tag, c.tag) << c.path.value_or("(none)");
        EXPECT_EQ(source.path, c.folder) << c.path.value_or("(none)");
    }
}
