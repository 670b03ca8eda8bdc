// The outline of a font list: family rows built on first request (the row of
// family-less fonts listing its fonts), type-to-select over families, the
// font that stands for a list, which updates change the outline's shape, and
// style groups by folder and format with their headers.

#include "LibraryTestSupport.h"
#include "ScriptedContainer.h"

#include "foundation/Preferences.h"
#include "library/GroupingContainer.h"
#include "library/OutlineRepo.h"
#include "library/StyleGroups.h"
#include "parsing/NeutralValue.h"
#include "base/dispatch/MainQueue.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedFamily.h"

#include <gtest/gtest.h>

#include <chrono>

namespace glyphora {
namespace {

using namespace std::chrono_literals;

struct OutlineFixture : testing::LibraryFixture {
    std::map<std::string, ObjectKey> families;
    std::shared_ptr<GroupingContainer> base;
    std::vector<CollectionChange> changes;
    Notifier::SubscriptionPtr subscription;

    ObjectKey family(const std::string& sortName)
    {
        if (auto known = families.find(sortName); known != families.end())
            return known->second;
        ObjectKey key = 0;
        database->write([&] {
            ManagedFamily made;
            made.name = "Family " + sortName;
            made.sortName = sortName;
            key = database->add(made);
        });
        return families[sortName] = key;
    }
    // A font; `family` "" for none.
    ManagedFont addFont(const std::string& id, const std::string& familySortName, double neutral = 0)
    {
        ManagedFont font;
        font.id = id;
        font.name = id;
        font.neutral = neutral;
        if (!familySortName.empty())
            font.family = family(familySortName);
        database->write([&] { database->add(font); });
        return font;
    }
    void loadFamilies(Ordering ordering = {})
    {
        base = testing::familyListOfAllFonts(database, ordering);
        subscription = base->notifier()->subscribe([this](const CollectionChange& change) { changes.push_back(change); });
        GroupingContainer::observe(base);
        settle();
    }
    void settle()
    {
        const auto before = changes.size();
        drainMainQueue([&] { return changes.size() > before; }, 10s);
        ASSERT_EQ(changes.size(), before + 1);
    }
    std::vector<std::string> ids(const OutlineRepo::Group& group)
    {
        std::vector<std::string> out;
        for (const auto& item : group.items)
            out.push_back(item.id);
        return out;
    }
};

} // namespace

TEST(OutlineRepoFamilies, RowsBuiltOnRequestAndTheRowWithoutFamilyListsItsFonts)
{
    OutlineFixture f;
    f.addFont("a1", "arial");
    f.addFont("a2", "arial");
    f.addFont("loose1", "");
    f.addFont("loose2", "");
    f.loadFamilies();
    OutlineRepo repo(f.base, f.database);
    ASSERT_EQ(repo.grouping(), OutlineRepo::Grouping::family);
    repo.reload();
    ASSERT_EQ(repo.groupCount(), 2u);

    std::map<std::string, OutlineRepo::Group> byID;
    for (std::size_t row = 0; row < repo.groupCount(); ++row) {
        auto group = repo.group(row);
        byID[group.id] = group;
    }
    EXPECT_EQ(f.ids(byID["Family arial"]), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(byID["Family arial"].interfaceName, "Family arial");
    EXPECT_EQ(byID["?"].interfaceName, "?");
    EXPECT_EQ(f.ids(byID["?"]), (std::vector<std::string>{"loose1", "loose2"}));

    // A probe for a font equals the group that lists it.
    EXPECT_EQ(repo.group(f.font("a2")), byID["Family arial"]);
    EXPECT_EQ(repo.group(f.font("loose1")), byID["?"]);
}

TEST(OutlineRepoFamilies, TypeToSelectSearchesFamilySortNames)
{
    OutlineFixture f;
    f.addFont("1", "arial");
    f.addFont("2", "arimo");
    f.addFont("3", "baskerville");
    f.loadFamilies();
    OutlineRepo repo(f.base, f.database);
    repo.reload();
    struct Case {
        const char* typed;
        const char* family;
    };
    const Case cases[] = {{"Ar", "Family arial"}, {"arim", "Family arimo"}, {"B", "Family baskerville"},
                          {"zz", "Family baskerville"}, {"", "Family arial"}};
    for (const auto& c : cases)
        EXPECT_EQ(repo.group(std::string_view(c.typed))->id, c.family) << c.typed;
}

TEST(OutlineRepoFamilies, MainFontSkipsDeletedFontsAndPrefersTheSmallestNeutral)
{
    OutlineFixture f;
    f.addFont("a1", "arial");
    f.addFont("b1", "baskerville", 5);
    f.addFont("b2", "baskerville", -2'000'000'000); // marked as the family's primary
    f.loadFamilies();
    OutlineRepo repo(f.base, f.database);
    repo.reload();
    EXPECT_EQ(repo.mainFont()->id, "a1");
    f.database->write([&] { f.database->remove<ManagedFont>(f.font("a1").key); });
    // Before the list hears of it: the deleted font is skipped.
    EXPECT_EQ(repo.mainFont()->id, "b2");

    OutlineFixture empty;
    empty.loadFamilies();
    OutlineRepo none(empty.base, empty.database);
    none.reload();
    EXPECT_EQ(none.groupCount(), 0u);
    EXPECT_FALSE(none.mainFont());
    EXPECT_FALSE(none.group(std::string_view("a")));
}

TEST(OutlineRepoFamilies, UpdateTellsWhenTheShapeChanged)
{
    OutlineFixture f;
    f.addFont("a1", "arial");
    f.addFont("b1", "baskerville");
    f.loadFamilies();
    OutlineRepo repo(f.base, f.database);
    repo.reload();
    repo.group(0); // shown

    // Properties only: same shape.
    f.database->write([&] {
        f.database->modify<ManagedFont>(f.font("a1").key, [](ManagedFont& font) { font.notes = "n"; });
    });
    f.settle();
    EXPECT_FALSE(repo.update({0}).structureChanged);
    // The shown family gains a font: new shape. A row never shown before does not count.
    f.addFont("a2", "arial");
    f.settle();
    auto updated = repo.update({1, 0});
    EXPECT_TRUE(updated.structureChanged);
    EXPECT_EQ(f.ids(updated.groups[1]), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_FALSE(repo.update({1}).structureChanged);
}

TEST(OutlineRepoFamilies, FontsOfAFamilyFollowTheOrderingKey)
{
    OutlineFixture f;
    f.addFont("v1", "arial");
    f.addFont("v2", "arial");
    f.addFont("v3", "arial");
    f.database->write([&] {
        const char* versions[] = {"Version 1.10", nullptr, "Version 1.9"};
        const char* ids[] = {"v1", "v2", "v3"};
        for (int i = 0; i < 3; ++i)
            f.database->modify<ManagedFont>(f.font(ids[i]).key, [&](ManagedFont& font) {
                font.version = versions[i] ? std::optional<std::string>(versions[i]) : std::nullopt;
            });
    });
    struct Case {
        Ordering ordering;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {{Ordering::Key::version, true}, {"v3", "v1", "v2"}},  // 1.9 before 1.10, no version last
        {{Ordering::Key::version, false}, {"v2", "v1", "v3"}}, // reversed: no version first
        {{Ordering::Key::weight, true}, {"v1", "v2", "v3"}},   // the list's order
    };
    for (const auto& c : cases) {
        f.loadFamilies(c.ordering);
        OutlineRepo repo(f.base, f.database);
        repo.reload();
        EXPECT_EQ(f.ids(repo.group(0)), c.ids) << Ordering::rawValue(c.ordering.key) << c.ordering.ascending;
    }
}

TEST(StyleGroupsFormat, ClassesAndNames)
{
    // Thresholds are passed only when strictly exceeded, so a rank sitting on
    // one (54, 700) keeps it in its remainder.
    struct Case {
        int rank;
        int formatClass;
        const char* name;
    };
    const Case cases[] = {
        {17, 0, "OpenType (CFF)"}, {0, 0, "OpenType (CFF)"},    {20, 18, "OpenType (TT)"},
        {35, 18, "OpenType (TT)"}, {54, 36, "TrueType"},        {74, 54, "TrueType"},
        {230, 225, "OpenType (CFF)"}, {300, 279, "TrueType"},   {648, 643, "WOFF2 (TT)"},
        {700, 679, "WOFF (CFF)"}, {717, 700, "WOFF (CFF)"},     {998, 979, "WOFF (TT)"},
        {999, 979, "PostScript Type 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StyleGroups::formatClass(c.rank), c.formatClass) << c.rank;
        EXPECT_EQ(StyleGroups::formatName(c.rank), c.name) << c.rank;
    }
}

// The kind icon's format, from the score a face's facts give: containers
// before variability, variability before outlines, and a TrueType face with
// layout features counts as OpenType.
TEST(StyleGroupsFormat, BasicFormatOfTheScoreOfEachKindOfFace)
{
    using B = BasicFontFormat;
    using O = FontFormat::Outline;
    auto facts = [](auto&& set) {
        FormatFacts f;
        set(f);
        return f;
    };
    const struct {
        const char* name;
        FormatFacts facts;
        BasicFontFormat format;
    } cases[] = {
        {"type 1", facts([](FormatFacts& f) { f.hasTables = false; }), {B::postscript{}}},
        {"woff", facts([](FormatFacts& f) { f.isWoff = true; f.isCFF = true; f.isVariable = true; }), {B::woff{1}}},
        {"woff2", facts([](FormatFacts& f) { f.isWoff2 = true; f.isTrueType = true; }), {B::woff{2}}},
        {"variable", facts([](FormatFacts& f) { f.isVariable = true; f.isTrueType = true; f.hasOpenTypeFeatures = true; f.featureCount = 30; }),
         {B::variable{}}},
        {"cff with features", facts([](FormatFacts& f) { f.isCFF = true; f.hasOpenTypeFeatures = true; f.featureCount = 4; }),
         {B::opentype{O::CompactFontFormat}}},
        {"cff without features", facts([](FormatFacts& f) { f.isCFF = true; }), {B::opentype{O::CompactFontFormat}}},
        {"colour truetype with features", facts([](FormatFacts& f) { f.isColor = true; f.isTrueType = true; f.hasOpenTypeFeatures = true; }),
         {B::opentype{O::TrueType}}},
        {"plain truetype", facts([](FormatFacts& f) { f.isTrueType = true; }), {B::truetype{}}},
        {"colour plain truetype", facts([](FormatFacts& f) { f.isColor = true; f.isTrueType = true; }), {B::truetype{}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StyleGroups::basicFormat(NeutralValue::formatScore(c.facts)), c.format) << c.name;
}

TEST(StyleGroupsFormat, LocationDescriptions)
{
    using Paths = std::vector<std::string>;
    struct Case {
        Paths paths;
        std::optional<std::string> sourcePath;
        std::optional<std::string> tagName;
        const char* text;
    };
    const Case cases[] = {
        {{"/L/A/x.otf", "/L/A/y.otf"}, "/L/", "Fonts", "Fonts \u203A A"},
        {{"/L/A/x.otf", "/L/B/y.otf"}, "/L/", "Fonts", "Fonts"},
        {{"/L/A/B/x.otf"}, "/L/", std::nullopt, "A \u203A B \u203A x.otf"},
        {{"/elsewhere/deep/x.otf"}, "/L/", "Fonts", "elsewhere \u203A deep \u203A x.otf"},
        {{"/usr/share/fonts/a.ttf"}, std::nullopt, "System", "usr \u203A share \u203A fonts \u203A a.ttf"},
        // The faces of one collection file name the file, not its folder.
        {{"/L/A/Sans.ttc", "/L/A/Sans.ttc"}, "/L/", "Fonts", "Fonts \u203A A \u203A Sans.ttc"},
        {{"/L/A/Sans.ttc", "/L/A/Sans.ttf"}, "/L/", "Fonts", "Fonts \u203A A"},
        {{}, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StyleGroups::locationDescription(c.paths, c.sourcePath, c.tagName), c.text);
}

namespace {

struct StyleFixture : testing::LibraryFixture {
    std::shared_ptr<DirRepo> dirs = std::make_shared<DirRepo>(database);
    std::shared_ptr<testing::ScriptedContainer> list = std::make_shared<testing::ScriptedContainer>();
    ObjectKey familyKey = 0;

    StyleFixture()
    {
        database->write([&] {
            ManagedFamily made;
            made.name = "Gothic";
            made.sortName = "gothic";
            familyKey = database->add(made);
        });
    }
    void link(const std::string& path) { testing::linkFolder(*dirs, path); }
    // A font at the path with the format rank; `container` for a collection file.
    void add(const std::string& id, const std::string& path, int rank, bool container = false,
             std::optional<std::string> subFamily = std::nullopt)
    {
        database->write([&] {
            ManagedBookmark bookmark;
            bookmark.id = "file:" + id;
            bookmark.path = path;
            bookmark.setStorableType(StorableBookmarkType::implicitlyImportedFile);
            bookmark.isContainer = container;
            database->add(bookmark);
            ManagedFont font;
            font.id = id;
            font.name = id.substr(0, id.find('#'));
            font.subFamilyName = std::move(subFamily);
            font.neutral = 1000 + rank;
            font.family = familyKey;
            font.bookmark = bookmark.key;
            database->add(font);
            list->rows.push_back(font);
        });
    }
    OutlineRepo reloaded()
    {
        OutlineRepo repo(list, database, [this] { return std::make_shared<ImportedDirectoryFinder>(dirs); });
        repo.reload();
        return repo;
    }
};

} // namespace

TEST(StyleGroupsOutline, FoldersAndFormatsMakeGroupsWithTheirHeaders)
{
    StyleFixture f;
    const std::string root = f.folder.string();
    f.link(root + "/L");
    f.add("Gothic-Regular", root + "/L/A/r.otf", 230);
    f.add("Gothic-Bold", root + "/L/A/b.otf", 230);
    f.add("Gothic-Regular#woff2", root + "/L/B/r.woff2", 648);
    OutlineRepo repo = f.reloaded();
    ASSERT_EQ(repo.grouping(), OutlineRepo::Grouping::style);
    ASSERT_EQ(repo.groupCount(), 2u);

    const std::string location = Tag::fromDirectoryPath(root + "/L").displayName();
    const auto first = repo.group(std::size_t(0)), second = repo.group(std::size_t(1));
    EXPECT_EQ(first.interfaceName, "Gothic");
    EXPECT_EQ(first.interfaceSupplement, location + " \u203A A\u2002\u2022\u2002OpenType (CFF)");
    EXPECT_EQ(first.items.size(), 2u);
    EXPECT_EQ(first.id, root + "/L/A-225");
    // A group of a single font names its whole file.
    EXPECT_EQ(second.interfaceSupplement, location + " \u203A B \u203A r.woff2\u2002\u2022\u2002WOFF2 (TT)");
    EXPECT_EQ(second.items.front().sourceTag, Tag::fromDirectoryPath(root + "/L"));
    EXPECT_EQ(repo.group(second.items.front().managed), second);
    // Type-to-select looks at the first group only.
    EXPECT_TRUE(repo.group(std::string_view("Goth")));

    // Nothing moved: same shape.
    EXPECT_FALSE(repo.update({}).structureChanged);
    f.add("Gothic-Light", root + "/L/C/l.otf", 230);
    EXPECT_TRUE(repo.update({}).structureChanged);
}

TEST(StyleGroupsOutline, OneGroupForFewFontsOneFolderOrNoGrouping)
{
    {
        StyleFixture f;
        const std::string root = f.folder.string();
        f.add("A", root + "/x/a.otf", 230);
        f.add("B", root + "/y/b.otf", 230); // two fonts only: one group
        OutlineRepo repo = f.reloaded();
        ASSERT_EQ(repo.groupCount(), 1u);
        EXPECT_EQ(repo.group(std::size_t(0)).id, "");
        EXPECT_EQ(repo.group(std::size_t(0)).interfaceSupplement, "");
    }
    {
        StyleFixture f;
        const std::string root = f.folder.string();
        for (const char* id : {"A", "B", "C"})
            f.add(id, root + "/one/" + id + ".otf", 230);
        OutlineRepo repo = f.reloaded();
        ASSERT_EQ(repo.groupCount(), 1u);
        EXPECT_EQ(repo.group(std::size_t(0)).interfaceSupplement, ""); // a single key
    }
    {
        StyleFixture f;
        const std::string root = f.folder.string();
        f.add("A", root + "/x/a.otf", 230);
        f.add("B", root + "/y/b.otf", 648);
        f.add("C", root + "/z/c.otf", 999);
        Preferences::shared().set(false, Preferences::detailListStyleTableGrouping());
        OutlineRepo repo = f.reloaded();
        Preferences::shared().set(true, Preferences::detailListStyleTableGrouping());
        EXPECT_EQ(repo.grouping(), OutlineRepo::Grouping::none);
        ASSERT_EQ(repo.groupCount(), 1u);
        EXPECT_EQ(repo.group(std::size_t(0)).items.size(), 3u);
    }
}

TEST(StyleGroupsKeys, CollectionsMadeUpNamesAndFontsWithoutFiles)
{
    StyleFixture f;
    const std::string root = f.folder.string();
    // A collection file keys its fonts by its path.
    f.add("C1", root + "/c/set.ttc", 230, true);
    f.add("C2", root + "/c/set.ttc", 230, true);
    // Made-up names tell themselves apart by sub-family name.
    f.add("font000001", root + "/m/one/a.otf", 230, false, "Regular");
    f.add("font000002", root + "/m/two/b.otf", 230, false, "Regular");
    f.add("font000003", root + "/m/two/c.otf", 230, false, "Bold");
    f.database->write([&] {
        ManagedFont loose;
        loose.id = "loose";
        loose.name = "loose";
        loose.neutral = 1020;
        f.database->add(loose);
        f.list->rows.push_back(loose);
    });
    const StyleGroups::StyleKeys keys(f.list->rows, *f.database, true);
    auto key = [&](const std::string& id) {
        return keys.key(*std::find_if(f.list->rows.begin(), f.list->rows.end(),
                                      [&](const ManagedFont& font) { return font.id == id; }));
    };
    EXPECT_EQ(key("C1"), root + "/c/set.ttc");
    EXPECT_EQ(key("C2"), root + "/c/set.ttc");
    // "one" holds only a font of the same sub-family: the key climbs to "m".
    EXPECT_EQ(key("font000001"), root + "/m-225");
    EXPECT_EQ(key("font000002"), root + "/m/two-225");
    EXPECT_EQ(key("loose"), "18");
}

} // namespace glyphora
