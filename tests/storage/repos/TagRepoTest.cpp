#include "TagTestSupport.h"
#include "foundation/Error.h"
#include "storage/repos/TagCreator.h"

#include "storage/Sqlite.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
using RenameError = TagRepo::RenameError;

namespace {

// Selects the fonts with one of the names.
struct NamesFilter : FontPredicatable {
    std::vector<PredicateScalar> names;
    explicit NamesFilter(const Names& fontNames) : names(fontNames.begin(), fontNames.end()) {}
    StorePredicate predicate() const override
    {
        return StorePredicate::compare("name", StorePredicate::Operator::in, names);
    }
};

} // namespace

TEST(TagCreator, MakesMissingAncestorsOnceAndRemembersThem)
{
    TagLibrary lib;
    lib.userTags({"a"});
    lib.db->write([&] {
        TagCreator creator(lib.repo);
        const ManagedTag abc = creator.tag({"a/b/c", true});
        EXPECT_EQ(abc.name, "a/b/c");
        EXPECT_EQ(creator.madeCount(), 2u);
        EXPECT_EQ(creator.tag({"a/b/c", true}).key, abc.key);
        EXPECT_EQ(creator.tag({"a/b", true}).key, *abc.parent);
        EXPECT_EQ(creator.madeCount(), 2u);

        const ManagedTag folder = creator.tag({"/Fonts/Pro", false});
        EXPECT_FALSE(folder.isOwnedByUser);
        EXPECT_FALSE(folder.parent);
        EXPECT_EQ(creator.madeCount(), 3u);
    });
    EXPECT_EQ(lib.allTagNames(), (Names{"/Fonts/Pro", "a", "a/b", "a/b/c"}));
    EXPECT_EQ(lib.parentName("a/b"), "a");
    EXPECT_EQ(lib.parentName("a/b/c"), "a/b");

    // Made only inside a write; found ones are fine outside one.
    TagCreator reader(lib.repo);
    EXPECT_EQ(reader.tag({"a/b", true}).name, "a/b");
    EXPECT_TRUE(failsWith(Database::DatabaseError::notInWriteTransaction, [&] { reader.tag({"new", true}); }));
}

TEST(TagCreator, HasTagForgetsATagDeletedMeanwhile)
{
    TagLibrary lib;
    lib.userTags({"x"});
    TagCreator creator(lib.repo);
    EXPECT_TRUE(creator.hasTag({"x", true}));
    EXPECT_FALSE(creator.hasTag({"X", true}));
    lib.db->write([&] { lib.db->remove<ManagedTag>(lib.tag("x").key); });
    EXPECT_FALSE(creator.hasTag({"x", true}));
    lib.userTags({"x"});
    EXPECT_TRUE(creator.hasTag({"x", true}));
}

TEST(TagCreator, ATagRememberedInAnEarlierWriteIsLookedUpAgainByItsName)
{
    TagLibrary lib;
    lib.userTags({"found"});
    TagCreator creator(lib.repo);
    ManagedTag made, found;
    lib.db->write([&] {
        made = creator.tag({"made", true});
        found = creator.tag({"found", true});
    });
    // Renamed between the writes: the names now belong to no tag, or to another.
    lib.repo.rename(made, SanitizedTag("renamed", true));
    lib.repo.rename(found, SanitizedTag("other", true));
    lib.userTags({"found"});
    lib.db->write([&] {
        const ManagedTag again = creator.tag({"made", true});
        EXPECT_EQ(again.name, "made");
        EXPECT_NE(again.key, made.key);
        EXPECT_EQ(creator.tag({"found", true}).key, lib.tag("found").key);
        EXPECT_NE(creator.tag({"found", true}).key, found.key);
    });
    EXPECT_EQ(lib.allTagNames(), (Names{"found", "made", "other", "renamed"}));
}

TEST(TagCreator, DoesNotKeepTagsOfARolledBackWrite)
{
    TagLibrary lib;
    TagCreator creator(lib.repo);
    EXPECT_THROW(lib.db->write([&] {
        creator.tag({"gone/too", true});
        throw std::runtime_error("abandoned");
    }),
                 std::runtime_error);
    EXPECT_TRUE(lib.allTagNames().empty());
    EXPECT_FALSE(creator.hasTag({"gone/too", true}));
}

TEST(TagRepo, CreatesNestedTagsWithAnyCharactersAndCommitsOnlyWhatIsNew)
{
    TagLibrary lib;
    const Names names = {"Clients/\"Acme\" & Co/50% off", "O'Brien's", "Clients", "a_b", "Café/Ünïcode"};
    std::vector<SanitizedTag> values;
    for (const auto& name : names)
        values.push_back(*SanitizedTag::fromText(name));
    auto created = lib.repo.create(values);
    EXPECT_EQ(namesOf(created), names);
    EXPECT_EQ(lib.allTagNames(), (Names{"Café", "Café/Ünïcode", "Clients", "Clients/\"Acme\" & Co",
                                        "Clients/\"Acme\" & Co/50% off", "O'Brien's", "a_b"}));
    EXPECT_EQ(lib.parentName("Clients/\"Acme\" & Co/50% off"), "Clients/\"Acme\" & Co");
    EXPECT_EQ(lib.parentName("Clients/\"Acme\" & Co"), "Clients");

    // All exist: the same tags back, nothing committed.
    CommitCounter counter;
    auto again = lib.repo.create({values[2], values[0]});
    EXPECT_EQ(again[0].key, created[2].key);
    EXPECT_EQ(again[1].key, created[0].key);
    EXPECT_EQ(counter.commits, 0);
    lib.repo.create({{"new", true}});
    EXPECT_EQ(counter.commits, 1);
}

TEST(TagRepo, FindsTagsByExactNameOnly)
{
    TagLibrary lib;
    lib.userTags({"abc", "a_c", "Work", "100%"});
    struct Case {
        std::string name;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"abc", "abc"}, {"a_c", "a_c"}, {"a%", std::nullopt}, {"a_", std::nullopt}, {"work", std::nullopt},
        {"Work", "Work"}, {"100%", "100%"}, {"10_%", std::nullopt}, {"' OR 1=1 --", std::nullopt},
    };
    for (const auto& c : cases) {
        auto tag = lib.repo.tag(c.name);
        EXPECT_EQ(tag ? std::optional(tag->name) : std::nullopt, c.found) << c.name;
    }
}

TEST(TagRepo, ListsUserPinnedAndAllTagsAndDescendants)
{
    TagLibrary lib;
    lib.userTags({"b", "a/x/y", "a/z"});
    lib.programTag("/Fonts");
    lib.repo.togglePinned(lib.tag("a/z"));
    lib.repo.togglePinned(lib.tag("b"));

    EXPECT_EQ(namesOf(lib.repo.sortedUserTags()->objects()), (Names{"a", "a/x", "a/x/y", "a/z", "b"}));
    EXPECT_EQ(namesOf(lib.repo.userTags()->objects()), (Names{"a", "a/x", "a/x/y", "a/z", "b"}));
    EXPECT_EQ(namesOf(lib.repo.pinnedTags()->objects()), (Names{"a/z", "b"}));
    EXPECT_EQ(namesOf(lib.repo.allTags(true)->objects()), (Names{"/Fonts", "a", "a/x", "a/x/y", "a/z", "b"}));
    EXPECT_EQ(namesOf(lib.repo.allTags(false)->objects()), (Names{"b", "a", "a/x", "a/x/y", "a/z", "/Fonts"}));

    EXPECT_EQ(namesOf(lib.repo.descendants(lib.tag("a"), true)), (Names{"a/x", "a/x/y", "a/z"}));
    EXPECT_EQ(namesOf(lib.repo.descendants(lib.tag("a"), false)), (Names{"a/x", "a/z"}));
    EXPECT_TRUE(lib.repo.descendants(lib.tag("b"), true).empty());

    // A damaged tree where a tag is its own parent still ends.
    lib.db->write([&] { lib.db->modify<ManagedTag>(lib.tag("b").key, [&](ManagedTag& t) { t.parent = t.key; }); });
    EXPECT_TRUE(lib.repo.descendants(lib.tag("b"), true).empty());
}

TEST(TagRepo, TogglePinnedTwiceRestoresAndIgnoresADeletedTag)
{
    TagLibrary lib;
    auto tag = lib.userTags({"t"}).front();
    lib.repo.togglePinned(tag);
    EXPECT_TRUE(lib.tag("t").isPinned);
    lib.repo.togglePinned(tag);
    EXPECT_FALSE(lib.tag("t").isPinned);
    lib.db->write([&] { lib.db->remove<ManagedTag>(tag.key); });
    EXPECT_NO_THROW(lib.repo.togglePinned(tag));
}

TEST(TagRepo, FontResultsAndIsEmptyFollowTheFilter)
{
    TagLibrary lib;
    lib.font("f1", "Serif");
    lib.font("f2", "Sans");
    EXPECT_FALSE(lib.repo.isEmpty(NamesFilter({"Sans", "Mono"})));
    EXPECT_TRUE(lib.repo.isEmpty(NamesFilter({"Mono"})));

    auto notifier = lib.repo.fontResults(NamesFilter({"Sans"}));
    ChangeRecorder recorder;
    auto subscription = notifier->subscribe(recorder.callback());
    settle();
    EXPECT_EQ(recorder.kinds(), (Names{"initial"}));
    EXPECT_EQ(notifier->collection()->count(), 1u);

    auto tags = lib.repo.userTagResults();
    ChangeRecorder tagRecorder;
    auto tagSubscription = tags->subscribe(tagRecorder.callback());
    settle();
    lib.userTags({"b", "a"});
    settle();
    EXPECT_EQ(tagRecorder.kinds(), (Names{"initial", "update"}));
    EXPECT_EQ(tags->collection()->keys(), (std::vector<ObjectKey>{lib.tag("a").key, lib.tag("b").key}));
}

TEST(TagRepo, ImportsDescriptorsOntoFontsByPostScriptName)
{
    TagLibrary lib;
    lib.userTags({"Have"});
    lib.font("f1", "Serif", {"Have"});
    lib.font("f2", "Serif");
    lib.font("f3", "Sans");
    LogLines log;
    const auto outcome = lib.repo.import({
        {"Have", {"Serif"}},                  // f1 has it already, f2 gets it
        {"Imported/50% \"off\"", {"Sans", "Nobody"}},
        {"Lonely", {"Nobody"}},               // stored without fonts
        {"  #reserved", {"Sans"}},            // refused and logged
        {"a_c", {"Sans", "Sans"}},            // once per font
    });
    EXPECT_EQ(lib.tagsOf("f1"), (Names{"Have"}));
    EXPECT_EQ(lib.tagsOf("f2"), (Names{"Have"}));
    EXPECT_EQ(lib.tagsOf("f3"), (Names{"Imported/50% \"off\"", "a_c"}));
    // What the import did, for the summary the user gets.
    EXPECT_EQ(outcome.tags, 4u);
    EXPECT_EQ(outcome.fonts, 3u);
    EXPECT_EQ(outcome.several, Names{"Serif"});
    EXPECT_EQ(outcome.missing, Names{"Nobody"});
    EXPECT_EQ(lib.allTagNames(), (Names{"Have", "Imported", "Imported/50% \"off\"", "Lonely", "a_c"}));
    EXPECT_EQ(lib.parentName("Imported/50% \"off\""), "Imported");
    EXPECT_TRUE(lib.tag("Lonely").isOwnedByUser);
    auto refused = log.linesStartingWith("Could not sanitize tag");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].level, LogLines::Level::error);
    EXPECT_EQ(refused[0].items,
              (Names{"Could not sanitize tag", "  #reserved", "the name begins with \"!\" or \"#\""}));

    EXPECT_NO_THROW(lib.repo.import({}));
}

// A name of N parts makes N nested tags: from a backup or another program's
// file, a name past the depth or length bound is refused, with the reason in
// the log, and stores nothing (2,000 parts once stored two million).
TEST(TagRepo, ImportRefusesNamesPastTheBoundsAndAttachesEachTagOnce)
{
    TagLibrary lib;
    lib.font("f1", "Serif");
    std::string deep = "d";
    for (int i = 0; i < 2000; ++i)
        deep += "/d";
    std::vector<TagRepo::TagDescriptor> descriptors{
        {deep, {"Serif"}}, {std::string(5000, 'x'), {"Serif"}}, {"Kept/Child", {"Serif"}}};
    // Many tags on one font, some twice: each is attached once.
    for (int i = 0; i < 300; ++i)
        descriptors.push_back({"Many/" + std::to_string(i % 200), {"Serif", "Serif"}});
    LogLines log;
    lib.repo.import(descriptors);

    Names expected{"Kept", "Kept/Child", "Many"};
    for (int i = 0; i < 200; ++i)
        expected.push_back("Many/" + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    Names stored = lib.allTagNames();
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, expected);
    Names onFont = lib.tagsOf("f1");
    EXPECT_EQ(onFont.size(), 201u);
    std::sort(onFont.begin(), onFont.end());
    EXPECT_EQ(std::adjacent_find(onFont.begin(), onFont.end()), onFont.end());

    auto refused = log.linesStartingWith("Could not sanitize tag");
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].items.back(), "the name nests more than 16 levels deep");
    EXPECT_EQ(refused[1].items.back(), "the name is longer than 1024 bytes");
}

TEST(TagRepo, RenamesSubtreesAndMovesThemInTheTree)
{
    struct Case {
        const char* what;
        Names tags;
        std::string tag;
        std::string newName;
        std::string stored;            // the cleaned name returned
        Names after;                   // every tag, sorted
        std::optional<std::string> parent;
    };
    const Case cases[] = {
        {"subtree follows", {"a/x/y", "k"}, "a", "b", "b", {"b", "b/x", "b/x/y", "k"}, std::nullopt},
        {"new ancestors are made", {"x/c"}, "x", "p/q/x", "p/q/x", {"p", "p/q", "p/q/x", "p/q/x/c"}, "p/q"},
        {"to the top clears the parent", {"a/b/c"}, "a/b", "c", "c", {"a", "c", "c/c"}, std::nullopt},
        {"free text is cleaned", {"t/u"}, "t", " Sale / 50% \"off\" ", "Sale/50% \"off\"",
         {"Sale", "Sale/50% \"off\"", "Sale/50% \"off\"/u"}, "Sale"},
        {"quotes and slashes below", {"O'Brien/\"x\"", "q"}, "O'Brien", "q/O'Brien", "q/O'Brien",
         {"q", "q/O'Brien", "q/O'Brien/\"x\""}, "q"},
        {"names sharing a prefix stay", {"ab/c", "abc/d"}, "ab", "z", "z", {"abc", "abc/d", "z", "z/c"},
         std::nullopt},
        // Letters of more than one byte: the old name's length counted in
        // bytes, code points and characters differs, and only a prefix cut
        // exactly at the old name leaves the descendants' own parts whole.
        {"non-ASCII subtree", {"Café/Menü/Süß", "Cafés"}, "Café", "Kaffee", "Kaffee",
         {"Cafés", "Kaffee", "Kaffee/Menü", "Kaffee/Menü/Süß"}, std::nullopt},
        {"non-ASCII new name", {"Menu/x"}, "Menu", "Café/Menü", "Café/Menü", {"Café", "Café/Menü", "Café/Menü/x"},
         "Café"},
        {"decomposed accents", {"Cafe\u0301/Menu\u0308"}, "Cafe\u0301", "Bar", "Bar", {"Bar", "Bar/Menu\u0308"},
         std::nullopt},
        // U+0600 joins the character after it, here the slash.
        {"a name ending in a prefixed mark", {"x\u0600/y"}, "x\u0600", "z", "z", {"z", "z/y"}, std::nullopt},
    };
    for (const auto& c : cases) {
        TagLibrary lib;
        lib.userTags(c.tags);
        EXPECT_EQ(lib.repo.rename(lib.tag(c.tag), c.newName), c.stored) << c.what;
        EXPECT_EQ(lib.allTagNames(), c.after) << c.what;
        EXPECT_EQ(lib.parentName(c.stored), c.parent) << c.what;
        for (const auto& name : c.after) {
            if (auto parent = SanitizedTag(name, true).parent()) {
                EXPECT_EQ(lib.parentName(name), parent->name) << c.what << ": " << name;
            }
        }
    }
}

TEST(TagRepo, RenameRefusesWithoutChangingAnything)
{
    struct Case {
        const char* what;
        Names userTags;
        Names programTags;
        std::string tag;
        std::string newName;
        RenameError error;
    };
    const Case cases[] = {
        {"name held", {"a", "b"}, {}, "a", "b", RenameError::duplicate},
        {"name held by a program tag", {"a"}, {"Activated"}, "a", "Activated", RenameError::duplicate},
        {"a descendant's new name held outside the subtree", {"a/x"}, {"b/x"}, "a", "b", RenameError::duplicate},
        {"a deeper descendant's", {"a/x/y"}, {"b/x/y"}, "a/x", "b/x", RenameError::duplicate},
        {"white space", {"a"}, {}, "a", "   ", RenameError::invalidName},
        {"reserved", {"a"}, {}, "a", "#b", RenameError::invalidName},
        {"program tag", {}, {"/Fonts"}, "/Fonts", "x", RenameError::notAllowed},
        {"program tag, bad name", {}, {"/Fonts"}, "/Fonts", "  ", RenameError::notAllowed},
    };
    for (const auto& c : cases) {
        TagLibrary lib;
        lib.userTags(c.userTags);
        for (const auto& name : c.programTags)
            lib.programTag(name);
        const Names before = lib.allTagNames();
        CommitCounter counter;
        EXPECT_TRUE(failsWith(c.error, [&] { lib.repo.rename(lib.tag(c.tag), c.newName); })) << c.what;
        EXPECT_EQ(counter.commits, 0) << c.what;
        EXPECT_EQ(lib.allTagNames(), before) << c.what;
    }
}

TEST(TagRepo, RenameToItsOwnNameWritesNothingAndProgramTagsRenameWhole)
{
    TagLibrary lib;
    lib.userTags({"same/x"});
    CommitCounter counter;
    EXPECT_EQ(lib.repo.rename(lib.tag("same"), " same "), "same");
    EXPECT_EQ(counter.commits, 0);

    auto folder = lib.programTag("/old/Fonts");
    lib.repo.rename(folder, SanitizedTag("/new/Fonts", false));
    EXPECT_EQ(lib.db->object<ManagedTag>(folder.key)->name, "/new/Fonts");
    EXPECT_FALSE(lib.db->object<ManagedTag>(folder.key)->parent);
    EXPECT_FALSE(lib.db->object<ManagedTag>(folder.key)->isOwnedByUser);
}

// What an import would leave: the names it brings and their ancestors, each
// counted once and not at all when stored already; with the user's tags
// removed first, only the program's tags and the style classification stay.
TEST(TagRepo, CountsTheTagsAnImportWouldLeave)
{
    TagLibrary lib;
    lib.userTags({"Work/Old", "Serif"});
    lib.programTag("style/serif");
    lib.programTag("glyphora/active");
    const std::size_t stored = 5; // Work, Work/Old, Serif, style/serif, glyphora/active
    using Descriptor = TagRepo::TagDescriptor;
    struct Case {
        const char* name;
        std::vector<Descriptor> descriptors;
        bool removingUserTags;
        std::size_t count;
    };
    const Case cases[] = {
        {"nothing", {}, false, stored},
        {"a new tag", {{"Sans", {}}}, false, stored + 1},
        {"its missing ancestors too", {{"Clients/Acme/Q4", {}}}, false, stored + 3},
        {"stored names and repeats count once",
         {{"Work/Old", {}}, {"Work/New", {}}, {"Work/New", {}}, {"Serif", {}}}, false, stored + 1},
        {"a name that cleans up to nothing", {{"   ", {}}}, false, stored},
        {"removing the user's tags first", {{"Work/Old", {}}}, true, 2 + 2},
        {"removing and nothing in their place", {}, true, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib.repo.tagCountAfterImport(c.descriptors, c.removingUserTags), c.count) << c.name;
}

// An import that would take the library past maxTags tags is refused before
// anything is written; one that reaches exactly maxTags fits.
TEST(TagRepo, AnImportPastTheMostTagsIsRefusedWhole)
{
    TagLibrary lib;
    lib.userTags({"Kept"});
    lib.font("f", "Font-Regular", {"Kept"});
    const auto before = lib.allTagNames();
    std::vector<TagRepo::TagDescriptor> descriptors;
    descriptors.emplace_back("Kept", std::vector<std::string>{"Font-Regular"});
    for (std::size_t n = 0; n + before.size() < TagRepo::maxTags; ++n)
        descriptors.emplace_back("Set " + std::to_string(n), std::vector<std::string>{"Font-Regular"});
    EXPECT_EQ(lib.repo.tagCountAfterImport(descriptors, false), TagRepo::maxTags);
    EXPECT_NO_THROW(lib.repo.checkImportFits(descriptors, false));

    descriptors.emplace_back("One Too Many/Child", std::vector<std::string>{"Font-Regular"});
    CommitCounter counter;
    try {
        lib.repo.import(descriptors);
        ADD_FAILURE() << "the import was not refused";
    } catch (const Error<TagRepo::ImportError>& error) {
        EXPECT_EQ(error.code, TagRepo::ImportError::tooManyTags);
    }
    EXPECT_EQ(counter.commits, 0);
    EXPECT_EQ(lib.allTagNames(), before);
    EXPECT_EQ(lib.db->listKeys(ManagedFont::tags, lib.db->objectForPrimaryKey<ManagedFont>("f")->key).size(), 1u);
}

// A library that holds more tags than maxTags already (the program's own
// tags on top of the user's, or another version's doing) takes an import
// that brings no tag it lacks, an empty one too, as the start's import of
// the system's collections often is; one that brings a new tag is refused.
TEST(TagRepo, ALibraryPastTheMostTagsTakesAnImportThatBringsNoNewTag)
{
    TagLibrary lib;
    lib.userTags({"Kept"});
    lib.font("f", "Font-Regular", {});
    {
        sqlite::Connection raw(lib.db->file(), sqlite::Connection::Mode::readWriteCreate);
        raw.execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                    std::to_string(TagRepo::maxTags) +
                    ") INSERT INTO tag (name, isOwnedByUser, isPinned) SELECT 'Set ' || i, 1, 0 FROM n");
    }
    using Descriptors = std::vector<TagRepo::TagDescriptor>;
    EXPECT_NO_THROW(lib.repo.import(Descriptors{}));
    EXPECT_NO_THROW(lib.repo.import(Descriptors{{"Kept", {"Font-Regular"}}, {"Set 7", {"Font-Regular"}}}));
    EXPECT_EQ(lib.db->listKeys(ManagedFont::tags, lib.db->objectForPrimaryKey<ManagedFont>("f")->key).size(), 2u);
    EXPECT_THROW(lib.repo.import(Descriptors{{"Kept/New", {"Font-Regular"}}}), Error<TagRepo::ImportError>);
    EXPECT_EQ(lib.db->listKeys(ManagedFont::tags, lib.db->objectForPrimaryKey<ManagedFont>("f")->key).size(), 2u);
}
