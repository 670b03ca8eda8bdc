#include "TagTestSupport.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
using Removable = TagRepo::RemovableTag;

namespace {

struct IdFilter : FontPredicatable {
    std::vector<PredicateScalar> ids;
    explicit IdFilter(const Names& fontIDs) : ids(fontIDs.begin(), fontIDs.end()) {}
    StorePredicate predicate() const override
    {
        return StorePredicate::compare("id", StorePredicate::Operator::in, ids);
    }
};

std::shared_ptr<const FontPredicatable> ids(const Names& fontIDs) { return std::make_shared<IdFilter>(fontIDs); }

// The linked folder "/lib/Fonts" (tag of the same name) holds:
//   one.otf   "one"          implicit; the only face of the family "One"
//   own.otf   "own"          imported by the user one by one
//   Sub/s.otf "sub"          implicit, also under the linked folder "/lib/Fonts/Sub"
//   two.ttc   "two1", "two2" implicit; family "Two", which "far" shares
// and "/far/far.otf" holds "far", outside both folders. "one" and "two1"
// carry the user tag "Mine".
struct FolderLibrary : TagLibrary {
    ManagedDirectory fonts = folder("/lib/Fonts", "/lib/Fonts");
    ManagedDirectory sub = folder("/lib/Fonts/Sub", "/lib/Fonts/Sub");

    FolderLibrary()
    {
        using Type = StorableBookmarkType;
        userTags({"Mine"});
        auto one = family("One");
        auto two = family("Two");
        auto addFont = [&](const char* id, const char* path, Type type, Names tags, Link<ManagedFamily> fam) {
            auto existing = db->first<ManagedBookmark>(
                {StorePredicate::compare("path", StorePredicate::Operator::equal, std::string(path))});
            auto bm = existing ? *existing : bookmark(std::string("file:") + path, path, type);
            font(id, "", tags, bm.key, fam);
        };
        addFont("one", "/lib/Fonts/one.otf", Type::implicitlyImportedFile, {"/lib/Fonts", "Mine"}, one.key);
        addFont("own", "/lib/Fonts/own.otf", Type::explicitlyImportedFile, {"/lib/Fonts"}, {});
        addFont("sub", "/lib/Fonts/Sub/s.otf", Type::implicitlyImportedFile, {"/lib/Fonts", "/lib/Fonts/Sub"}, {});
        addFont("two1", "/lib/Fonts/two.ttc", Type::implicitlyImportedFile, {"Mine", "/lib/Fonts"}, two.key);
        addFont("two2", "/lib/Fonts/two.ttc", Type::implicitlyImportedFile, {"/lib/Fonts"}, two.key);
        addFont("far", "/far/far.otf", Type::explicitlyImportedFile, {}, two.key);
    }

    Names bookmarkPaths()
    {
        Names paths;
        for (const auto& bm : db->objects<ManagedBookmark>({{}, {{"path", true}}}))
            paths.push_back(bm.path);
        return paths;
    }
    Names familyNames()
    {
        Names names;
        for (const auto& f : db->objects<ManagedFamily>())
            names.push_back(f.name);
        return names;
    }
};

} // namespace

TEST(TagRemoval, ALinkedFolderTakesOnlyTheFontsThatNothingElseKeeps)
{
    FolderLibrary lib;
    auto removed = lib.repo.remove(std::vector<Removable>{Removable::named("/lib/Fonts")});
    EXPECT_EQ(removed, (Names{"one", "two1", "two2"}));
    EXPECT_EQ(lib.fontIDs(), (Names{"own", "sub", "far"}));
    EXPECT_EQ(lib.bookmarkPaths(),
              (Names{"/far/far.otf", "/lib/Fonts/Sub", "/lib/Fonts/Sub/s.otf", "/lib/Fonts/own.otf"}));
    EXPECT_EQ(lib.familyNames(), (Names{"Two"}));
    EXPECT_EQ(lib.allTagNames(), (Names{"/lib/Fonts/Sub", "Mine"}));
    EXPECT_EQ(lib.db->count<ManagedDirectory>(), 1);
    EXPECT_EQ(lib.tagsOf("sub"), (Names{"/lib/Fonts/Sub"}));
    EXPECT_EQ(lib.tagsOf("own"), Names{});
}

TEST(TagRemoval, AUserTagGoesWithItsSubtreeAndNoFont)
{
    TagLibrary lib;
    lib.userTags({"a/b/c", "a/\"q\"/100%", "ab", "z"});
    lib.font("f1", "", {"a/b/c", "z"});
    lib.font("f2", "", {"a", "ab"});
    auto removed = lib.repo.remove(std::vector<Removable>{Removable::named("a")});
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(lib.allTagNames(), (Names{"ab", "z"}));
    EXPECT_EQ(lib.fontIDs(), (Names{"f1", "f2"}));
    EXPECT_EQ(lib.tagsOf("f1"), (Names{"z"}));
    EXPECT_EQ(lib.tagsOf("f2"), (Names{"ab"}));
}

TEST(TagRemoval, ProgramTagsAndUnknownNamesAreLoggedAndLeft)
{
    TagLibrary lib;
    lib.userTags({"keep", "x"});
    lib.programTag("Activated");
    lib.font("f1", "", {"Activated"});
    LogLines log;
    auto removed = lib.repo.remove({Removable::named("x"), Removable::named("Activated"),
                                    Removable::named("missing' OR '1'='1"), Removable::named("keep")});
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(lib.allTagNames(), (Names{"Activated"}));
    EXPECT_EQ(lib.tagsOf("f1"), (Names{"Activated"}));
    auto appOwned = log.linesStartingWith("Can't delete app owned tag");
    ASSERT_EQ(appOwned.size(), 1u);
    EXPECT_EQ(appOwned[0].level, LogLines::Level::warning);
    auto notFound = log.linesStartingWith("Could not find tag to remove");
    ASSERT_EQ(notFound.size(), 1u);
    EXPECT_EQ(notFound[0].items, (Names{"Could not find tag to remove", "missing' OR '1'='1"}));
}

TEST(TagRemoval, FilterSourcesDeleteTheirFontsAndCleanUp)
{
    struct Case {
        const char* what;
        std::vector<Removable> values;
        Names removed;
        Names fontsLeft;
        Names familiesLeft;
    };
    const Case cases[] = {
        {"nothing matches",
         {Removable::virtualSource(ids({"nobody"}))},
         {},
         {"one", "own", "sub", "two1", "two2", "far"},
         {"One", "Two"}},
        {"two sources around a missing name",
         {Removable::virtualSource(ids({"far", "one"})), Removable::named("missing"),
          Removable::virtualSource(ids({"two2"}))},
         {"one", "far", "two2"}, {"own", "sub", "two1"}, {"Two"}},
    };
    for (const auto& c : cases) {
        FolderLibrary lib;
        // An imported file and a family that nothing uses: cleaned up by every removal.
        lib.bookmark("stray", "/lib/Fonts/stray.otf", StorableBookmarkType::implicitlyImportedFile);
        lib.family("Empty", true);
        EXPECT_EQ(lib.repo.remove(c.values), c.removed) << c.what;
        EXPECT_EQ(lib.fontIDs(), c.fontsLeft) << c.what;
        EXPECT_EQ(lib.familyNames(), c.familiesLeft) << c.what;
        const Names paths = lib.bookmarkPaths();
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/lib/Fonts/stray.otf"), 0) << c.what;
        // Linked folders are no imported files: they stay.
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/lib/Fonts"), 1) << c.what;
    }
}

TEST(TagRemoval, RemovingAllUserTagsKeepsProgramTagsAndFonts)
{
    FolderLibrary lib;
    lib.userTags({"p/q"});
    lib.repo.removeAllUserTags();
    EXPECT_EQ(lib.allTagNames(), (Names{"/lib/Fonts", "/lib/Fonts/Sub"}));
    EXPECT_EQ(lib.fontIDs(), (Names{"one", "own", "sub", "two1", "two2", "far"}));
    EXPECT_EQ(lib.tagsOf("two1"), (Names{"/lib/Fonts"}));
}

TEST(TagRemoval, ADamagedTreeWithATagAsItsOwnParentIsRemoved)
{
    TagLibrary lib;
    lib.userTags({"loop/child"});
    lib.db->write([&] { lib.db->modify<ManagedTag>(lib.tag("loop").key, [](ManagedTag& t) { t.parent = t.key; }); });
    lib.repo.remove(std::vector<Removable>{Removable::named("loop")});
    EXPECT_TRUE(lib.allTagNames().empty());
}

TEST(TagRemoval, ARolledBackRemovalLeavesEverything)
{
    FolderLibrary lib;
    EXPECT_THROW(lib.db->write([&] {
        lib.repo.remove(Removable::named("/lib/Fonts"));
        throw std::runtime_error("abandoned");
    }),
                 std::runtime_error);
    EXPECT_EQ(lib.fontIDs(), (Names{"one", "own", "sub", "two1", "two2", "far"}));
    EXPECT_EQ(lib.allTagNames(), (Names{"/lib/Fonts", "/lib/Fonts/Sub", "Mine"}));
}
