#include "families/DuplicateSelector.h"

#include "foundation/Error.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FeatureStorage.h"

#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

using Selector = DuplicateSelector::Selector;
using Kind = DuplicateSelector::Kind;

class DuplicateSelectorTest : public ::testing::Test {
protected:
    glyphora::testing::StoreFixture store;
    DuplicateSelector selector{store.db};
    int serial = 0;
    std::map<std::string, std::string> firstIdAt;

    std::string id(const std::string& path) const { return firstIdAt.at(path); }

    // Stores one file with a face per name, each carrying the feature keys.
    std::vector<std::string> file(const std::string& path, const std::vector<std::string>& names,
                                  const std::vector<std::string>& keys = {}, bool isExplicit = false)
    {
        std::vector<std::string> ids;
        FeatureRepo features(store.db);
        store.db->write([&] {
            ManagedBookmark bookmark;
            bookmark.id = "file" + std::to_string(++serial);
            bookmark.path = path;
            bookmark.setStorableType(isExplicit ? StorableBookmarkType::explicitlyImportedFile
                                                : StorableBookmarkType::implicitlyImportedFile);
            bookmark.isContainer = names.size() > 1;
            store.db->add(bookmark);
            std::vector<ObjectKey> keyRecords;
            for (const auto& key : keys) {
                auto existing = features.existingFeature(key);
                keyRecords.push_back(existing ? existing->key : features.add({key}).front().key);
            }
            for (const auto& name : names) {
                ManagedFont font;
                font.id = "font" + std::to_string(++serial);
                font.name = name;
                font.bookmark = bookmark.key;
                store.db->add(font);
                store.db->appendToList(ManagedFont::features, font.key, keyRecords);
                ids.push_back(font.id);
            }
            firstIdAt.emplace(path, ids.front());
        });
        return ids;
    }
};

} // namespace

TEST_F(DuplicateSelectorTest, RulesTickAllButOneCopyOfEachGroup)
{
    const auto a = file("/f/Lib/a/X.otf", {"X"}, {"OpenType", "CompactFontFormat"})[0];
    const auto b = file("/f/Lib/b/X.woff", {"X"}, {"Woff", "OpenType", "CompactFontFormat"})[0];
    const auto c = file("/f/Lib/c/X.ttf", {"X"}, {"TrueType"})[0];
    const auto d = file("/f/Other/X.ttf", {"X"}, {"TrueType", "OpenType"})[0];
    const std::vector<DuplicateRepo::Duplicate::Stored> groups = {{{a, b, c}}, {{"gone", c}}};

    struct Case {
        const char* label;
        Selector selector;
        std::vector<DuplicateRepo::Duplicate::Stored> groups;
        std::set<std::string> ticked;
    };
    const Case cases[] = {
        {"three copies in the folder: the preferred CFF copy stays", DuplicateSelector::Path{"/f/Lib"}, groups, {b, c}},
        {"one copy in the folder", DuplicateSelector::Path{"/f/Lib/c/"}, groups, {c}},
        {"folder name prefix is not the folder", DuplicateSelector::Path{"/f/Li/"}, groups, {}},
        {"automatic keeps the CFF copy", DuplicateSelector::Automatic{}, groups, {b, c}},
        {"kind woff", Kind::woff, groups, {b}},
        {"kind TrueType without OpenType", Kind::tt, {{{c, d}}}, {c}},
        {"kind OpenType TT", Kind::ottt, {{{c, d}}}, {d}},
        {"kind matches every copy: the last stays", Kind::tt, {{{c, file("/g/X.ttf", {"X"}, {"TrueType"})[0]}}}, {c}},
        {"system: the copies in the system's font folders go, the user's stay", DuplicateSelector::System{},
         {{{c, file("/usr/share/fonts/truetype/x/X.ttf", {"X"}, {"TrueType"})[0],
            file("/usr/local/share/fonts/X.otf", {"X"}, {"OpenType"})[0]}}},
         {id("/usr/share/fonts/truetype/x/X.ttf"), id("/usr/local/share/fonts/X.otf")}},
        {"system: a folder that only begins like a system one is the user's", DuplicateSelector::System{},
         {{{c, file("/usr/share/fontsmith/X.ttf", {"X"}, {"TrueType"})[0]}}}, {}},
    };
    for (const auto& c : cases) {
        const auto rule = selector.rule(c.selector);
        EXPECT_EQ(selector.autoSelect(c.groups, {}, rule), c.ticked) << c.label;
    }
}

TEST_F(DuplicateSelectorTest, AutomaticBreaksTiesByTheGreaterPathAndKeepsWhatWasTicked)
{
    const auto low = file("/f/A/X.otf", {"X"}, {"OpenType"})[0];
    const auto high = file("/f/B/X.otf", {"X"}, {"OpenType"})[0];
    const auto third = file("/f/C/X.otf", {"X"}, {"OpenType"}, /*isExplicit=*/true)[0];
    const auto rule = selector.rule(DuplicateSelector::Automatic{});
    // Of two otherwise equal copies the greater path stays; swapping flips nothing.
    EXPECT_EQ(selector.autoSelect({{{low, high}}}, {}, rule), (std::set<std::string>{low}));
    EXPECT_EQ(selector.autoSelect({{{high, low}}}, {}, rule), (std::set<std::string>{low}));
    // A copy imported by itself loses to one found in a folder, whatever its path.
    EXPECT_EQ(selector.autoSelect({{{third, high}}}, {}, rule), (std::set<std::string>{third}));
    // Already ticked copies stay ticked; a group with one unticked copy is left alone.
    EXPECT_EQ(selector.autoSelect({{{low, high}}}, {high}, rule), (std::set<std::string>{high}));
}

TEST_F(DuplicateSelectorTest, TickingACollectionFaceTicksItsSiblingsInOtherGroups)
{
    const auto collection = file("/f/Set.ttc", {"X", "Y"}, {"TrueType"});
    const auto x = file("/f/Z/X.otf", {"X"}, {"OpenType", "CompactFontFormat"})[0];
    const auto y = file("/f/Z/Y.otf", {"Y"}, {"OpenType", "CompactFontFormat"})[0];
    const auto rule = selector.rule(DuplicateSelector::Automatic{});
    // The X group ticks the collection, which ticks Y in the collection too;
    // the Y group then has one unticked copy and is left alone.
    EXPECT_EQ(selector.autoSelect({{{collection[0], x}}, {{collection[1], y}}}, {}, rule),
              (std::set<std::string>{collection[0], collection[1]}));
}

TEST_F(DuplicateSelectorTest, AKindTheLibraryNeverStoredIsRefused)
{
    file("/f/X.otf", {"X"}, {"OpenType"});
    try {
        selector.rule(Kind::ps1);
        ADD_FAILURE() << "a rule was made without Type 1 records";
    } catch (const Error<DuplicateSelector::SelectorError>& error) {
        EXPECT_EQ(error.code, DuplicateSelector::SelectorError::couldNotFindFeature);
    }
}

TEST(DuplicateSelectorTextTest, TitlesAndTooltipsNameTheRule)
{
    struct Case {
        Selector selector;
        std::string title;
        std::string tooltip;
    };
    const Case cases[] = {
        {DuplicateSelector::Path{"/home/me/Fonts/"}, "Fonts", "Select fonts for removal that are located in /home/me/Fonts/"},
        {Kind::woff2, "WOFF2", "Select WOFF2 fonts for removal"},
        {Kind::otcff, "OpenType (CFF)", "Select OpenType (CFF) fonts for removal"},
        {DuplicateSelector::Automatic{}, "Automatic", "Keep preferred desktop font formats"},
        {DuplicateSelector::System{}, "System", "Select system fonts for removal, keep user fonts"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DuplicateSelector::title(c.selector), c.title);
        EXPECT_EQ(DuplicateSelector::tooltip(c.selector), c.tooltip);
    }
}
