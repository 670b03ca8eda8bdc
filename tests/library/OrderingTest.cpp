// The list orderings: their keys and menu titles, how they are saved, the
// random seed, the store sort of every key in both directions over a fixed
// set of fonts, and the in-memory orders of styles and families.

#include "TagTestLibrary.h"
#include "library/Ordering.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
using Key = Ordering::Key;
using Subordering = Ordering::Subordering;

namespace {

Date at(int seconds) { return Date(std::chrono::seconds(1'700'000'000 + seconds)); }

// Two families of fixture faces with chosen traits:
//   regular   Alpha, Alpha-Regular    weight 0,   width 0,    slant 0,   neutral -1, M2, D2, imported 1, /f/a.ttf
//   bold      Alpha, Alpha-Bold       weight 0.4, width 0,    slant 0,   neutral 2,  M2, D1, imported 3, /f/b.ttf
//   condensed Alpha, Alpha-Condensed  weight 0,   width -0.5, slant 0,   neutral 1,  M1, -,  imported 2, /g/c.ttf
//   italic    Beta,  Beta-Italic      weight 0,   width 0,    slant 0.2, neutral 0,  -,  D1, imported 4, /f/d.ttf
struct OrderingLibrary : TagTestLibrary {
    OrderingLibrary()
    {
        face("regular", "GlyphoraTest-Regular.ttf", "Alpha", "Alpha-Regular", 0, 0, 0, -1, "M2", "D2", 1, "/f/a.ttf");
        face("bold", "GlyphoraTestFacts-BoldItalic.ttf", "Alpha", "Alpha-Bold", 0.4, 0, 0, 2, "M2", "D1", 3,
             "/f/b.ttf");
        face("condensed", "GlyphoraTestFacts-Condensed.ttf", "Alpha", "Alpha-Condensed", 0, -0.5, 0, 1, "M1",
             std::nullopt, 2, "/g/c.ttf");
        face("italic", "GlyphoraTestFacts-LightItalic.ttf", "Beta", "Beta-Italic", 0, 0, 0.2, 0, std::nullopt, "D1", 4,
             "/f/d.ttf");
    }

    void face(const std::string& id, const std::string& file, const std::string& family, const std::string& name,
              double weight, double width, double slant, double neutral, std::optional<std::string> manufacturer,
              std::optional<std::string> designer, int imported, const std::string& path)
    {
        ManagedFont font = fixtureFace(file);
        font.familyName = family;
        font.name = name;
        font.subFamilyName = name.substr(name.find('-') + 1);
        font.weight = weight;
        font.width = width;
        font.slant = slant;
        font.neutral = neutral;
        font.manufacturer = std::move(manufacturer);
        font.designer = std::move(designer);
        font.imported = at(imported);
        add(font, id, path);
    }

    Names sorted(const Ordering& ordering, Subordering subordering = Subordering::appearance)
    {
        Names ids;
        for (const auto& font : db->objects<ManagedFont>({{}, ordering.sortDescriptors(subordering)}))
            ids.push_back(font.id);
        return ids;
    }

    ManagedFont font(const std::string& id) { return *db->objectForPrimaryKey<ManagedFont>(id); }
};

struct NotificationCount {
    int count = 0;
    SimpleNotifier<Void>::SubscriptionPtr ordering, ascending;
    NotificationCount()
    {
        auto& preferences = Preferences::shared();
        ordering = preferences.notifier(Preferences::ordering()).subscribe([this](const Void&) { ++count; });
        ascending = preferences.notifier(Preferences::orderingAscending()).subscribe([this](const Void&) { ++count; });
    }
};

} // namespace

TEST(Ordering, KeysInTheirOrderWithStoredFormsAndMenuTitles)
{
    const Names raw = {"activation", "name",     "postScriptName", "fontVariant", "weight",   "family",
                       "manufacturer", "designer", "fontType",     "version",     "location", "file",
                       "path",       "imported", "lastActivated",  "notes",       "quickCollection", "random"};
    ASSERT_EQ(Ordering::allKeys().size(), raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const Key key = Ordering::allKeys()[i];
        EXPECT_EQ(Ordering::rawValue(key), raw[i]);
        EXPECT_EQ(Ordering::keyFromRawValue(raw[i]), key);
        EXPECT_FALSE(Ordering::menuTitle(key).empty());
    }
    EXPECT_EQ(Ordering::keyFromRawValue("Name"), std::nullopt);
    EXPECT_EQ(Ordering::menuTitle(Key::fontType), "Kind");
    EXPECT_EQ(Ordering::menuTitle(Key::quickCollection), "Quick Collection");
    EXPECT_EQ(Ordering::menuTitle(Key::random), "Random");
}

TEST(Ordering, ReadsTheSavedOrderingAndFallsBackToNameAscending)
{
    TagTestLibrary lib;
    auto& preferences = Preferences::shared();
    EXPECT_EQ(Ordering::saved(), (Ordering{Key::name, true}));
    preferences.set(false, Preferences::orderingAscending());
    preferences.set(std::string("weight"), Preferences::ordering());
    EXPECT_EQ(Ordering::saved(), (Ordering{Key::weight, false}));
    preferences.set(std::string("size"), Preferences::ordering());
    EXPECT_EQ(Ordering::saved(), (Ordering{Key::name, true}));
}

TEST(Ordering, SavingWritesOnlyAChangeAndRandomAlwaysRedrawsTheSeed)
{
    TagTestLibrary lib;
    Ordering::resetRandomSeedForTesting();
    NotificationCount notified;

    Ordering{Key::name, true}.save(); // what the defaults say already
    EXPECT_EQ(notified.count, 0);
    Ordering{Key::family, false}.save();
    EXPECT_EQ(notified.count, 2);
    EXPECT_EQ(Ordering::saved(), (Ordering{Key::family, false}));
    Ordering{Key::family, false}.save();
    EXPECT_EQ(notified.count, 2);

    const std::uint64_t first = Ordering::randomSeed();
    EXPECT_GE(first, 1u);
    EXPECT_EQ(Ordering::randomSeed(), first);
    Ordering{Key::random, true}.save();
    const std::uint64_t second = Ordering::randomSeed();
    EXPECT_EQ(notified.count, 4);
    Ordering{Key::random, true}.save();
    EXPECT_EQ(notified.count, 4);
    EXPECT_NE(Ordering::randomSeed(), second); // one chance in 2^64 of a false failure
    EXPECT_NE(second, first);
}

// Every key in both directions, as the store sorts a fixed set of fonts.
TEST(Ordering, EveryKeySortsTheStoreAsSpecified)
{
    OrderingLibrary lib;
    struct Case {
        Key key;
        Names ascending;
        Names descending;
    };
    const Names familyOrder = {"regular", "bold", "condensed", "italic"};
    const std::vector<Case> cases = {
        {Key::activation, familyOrder, familyOrder},
        {Key::name, familyOrder, {"italic", "regular", "bold", "condensed"}},
        {Key::postScriptName, {"bold", "condensed", "regular", "italic"}, {"italic", "regular", "condensed", "bold"}},
        {Key::fontVariant, {"condensed", "regular", "italic", "bold"}, {"condensed", "regular", "italic", "bold"}},
        {Key::weight, {"condensed", "regular", "italic", "bold"}, {"bold", "regular", "italic", "condensed"}},
        {Key::family, familyOrder, {"italic", "regular", "bold", "condensed"}},
        {Key::manufacturer, {"italic", "condensed", "regular", "bold"}, {"regular", "bold", "condensed", "italic"}},
        {Key::designer, {"condensed", "bold", "italic", "regular"}, {"regular", "bold", "italic", "condensed"}},
        {Key::fontType, familyOrder, familyOrder},
        {Key::version, familyOrder, familyOrder},
        {Key::location, {"regular", "bold", "italic", "condensed"}, {"condensed", "italic", "bold", "regular"}},
        {Key::file, {"regular", "bold", "italic", "condensed"}, {"condensed", "italic", "bold", "regular"}},
        {Key::path, {"regular", "bold", "italic", "condensed"}, {"condensed", "italic", "bold", "regular"}},
        {Key::imported, {"regular", "condensed", "bold", "italic"}, {"italic", "bold", "condensed", "regular"}},
        {Key::lastActivated, familyOrder, familyOrder},
        {Key::notes, familyOrder, familyOrder},
        {Key::quickCollection, familyOrder, familyOrder},
        {Key::random, {"regular", "condensed", "bold", "italic"}, {"regular", "condensed", "bold", "italic"}},
    };
    ASSERT_EQ(cases.size(), Ordering::allKeys().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Ordering::rawValue(c.key)));
        EXPECT_EQ(lib.sorted({c.key, true}), c.ascending);
        EXPECT_EQ(lib.sorted({c.key, false}), c.descending);
    }
    // The neutral subordering orders the styles by their neutral value.
    EXPECT_EQ(lib.sorted({Key::name, true}, Subordering::neutral), (Names{"regular", "condensed", "bold", "italic"}));
}

TEST(Ordering, SortDescriptorsOfTheSuborderings)
{
    EXPECT_EQ(Ordering::suborderingSortDescriptors(Subordering::neutral), (std::vector<SortDescriptor>{{"neutral", true}}));
    EXPECT_EQ(Ordering::suborderingSortDescriptors(Subordering::appearance),
              (std::vector<SortDescriptor>{
                  {"width", false}, {"weight", true}, {"slant", true}, {"subFamilyName", true}, {"neutral", true}}));
    EXPECT_EQ((Ordering{Key::fontVariant, true}.sortDescriptors(Subordering::neutral)),
              (Ordering{Key::fontVariant, false}.sortDescriptors(Subordering::appearance)));
}

TEST(Ordering, TheAppearanceOrderOfTwoStyles)
{
    OrderingLibrary lib;
    auto regular = lib.font("regular"), bold = lib.font("bold"), condensed = lib.font("condensed");
    // A condensed style comes after the normal-width styles of its weight.
    EXPECT_TRUE(Ordering::appearanceOrderedBefore(regular, condensed));
    EXPECT_FALSE(Ordering::appearanceOrderedBefore(condensed, regular));
    EXPECT_TRUE(Ordering::appearanceOrderedBefore(regular, bold));

    ManagedFont a = regular, b = regular;
    a.neutral = 5;
    b.neutral = 3;
    EXPECT_TRUE(Ordering::appearanceOrderedBefore(b, a)); // alike but for the neutral value
    a.subFamilyName = "Book";
    EXPECT_TRUE(Ordering::appearanceOrderedBefore(a, b)); // "Book" before "Regular"
    b.subFamilyName.reset();
    EXPECT_TRUE(Ordering::appearanceOrderedBefore(b, a)); // absent counts as empty
}

TEST(Ordering, NeutralStyleFirstFontAndTextValues)
{
    OrderingLibrary lib;
    std::vector<ManagedFont> fonts{lib.font("bold"), lib.font("italic"), lib.font("regular")};
    EXPECT_EQ(Ordering::neutralStyle(fonts)->id, "regular");
    fonts[0].neutral = -1; // equal to regular's: the earlier wins
    EXPECT_EQ(Ordering::neutralStyle(fonts)->id, "bold");
    EXPECT_EQ(Ordering::firstFont(fonts)->id, "bold");
    EXPECT_FALSE(Ordering::neutralStyle({}));
    EXPECT_FALSE(Ordering::firstFont({}));

    ManagedFont condensed = lib.font("condensed");
    EXPECT_EQ(Ordering::textValue(Key::file, condensed, *lib.db), "c.ttf");
    EXPECT_EQ(Ordering::textValue(Key::postScriptName, condensed, *lib.db), "Alpha-Condensed");
    EXPECT_EQ(Ordering::textValue(Key::family, condensed, *lib.db), "Alpha");
    EXPECT_EQ(Ordering::textValue(Key::manufacturer, condensed, *lib.db), "M1");
    EXPECT_EQ(Ordering::textValue(Key::designer, condensed, *lib.db), std::nullopt);
    EXPECT_EQ(Ordering::textValue(Key::notes, condensed, *lib.db), std::nullopt);
    condensed.notes = "display use";
    EXPECT_EQ(Ordering::textValue(Key::notes, condensed, *lib.db), "display use");
    condensed.bookmark = {};
    EXPECT_EQ(Ordering::textValue(Key::file, condensed, *lib.db), std::nullopt);
    EXPECT_EQ(Ordering::textValue(Key::weight, condensed, *lib.db), std::nullopt);
}

// Names with numbers in them compare by the numbers' values, as a file manager lists them.
TEST(Ordering, TheFirstFamiliesBySortNameInNumericOrder)
{
    std::vector<ManagedFamily> families;
    for (const char* name : {"Font 10", "Font 2", "font 1", "Font 9", "Font 2", "Font 100"}) {
        ManagedFamily family;
        family.name = name;
        family.updateSortName();
        families.push_back(family);
    }
    auto names = [](const std::vector<ManagedFamily>& list) {
        Names found;
        for (const auto& family : list)
            found.push_back(family.name);
        return found;
    };
    EXPECT_EQ(names(Ordering::firstFamilies(families, 3)), (Names{"font 1", "Font 2", "Font 2"}));
    EXPECT_EQ(names(Ordering::firstFamilies(families, 5)), (Names{"font 1", "Font 2", "Font 2", "Font 9", "Font 10"}));
    EXPECT_EQ(names(Ordering::firstFamilies(families, 10)),
              (Names{"font 1", "Font 2", "Font 2", "Font 9", "Font 10", "Font 100"}));
    EXPECT_TRUE(Ordering::firstFamilies(families, 0).empty());
    EXPECT_TRUE(Ordering::firstFamilies({}, 3).empty());
}
