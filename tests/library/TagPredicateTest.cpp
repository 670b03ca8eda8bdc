// Each kind of tag selects exactly its fonts: fixture faces stored in a
// temporary library under chosen files, folders and tags, queried through
// the store with every tag's predicate.

#include "TagTestLibrary.h"
#include "library/TagStorage.h"
#include "storage/repos/DirRepo.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;

namespace {

// Fonts by id:
//   inFolder   /home/u/Fonts/a.ttf, in the linked folder, tagged Clients/Acme and style/serif
//   inSubdir   /home/u/Fonts/Sans/Bold/b.ttf, in the linked folder
//   sibling    /home/u/FontsOld/c.ttf, tagged ClientsOld
//   explicit   /home/u/Desktop/d.otf, chosen by itself, tagged Clients, in the quick collection, activated
//   system1    /usr/share/fonts/truetype/x.ttf, activated for the session
//   system2    /usr/local/share/fonts/y.ttf
//   userFonts  /home/u/.local/share/fonts/z.ttf
//   noFile     without a file, from the last import
//   allTagged  /home/u/Other/e.ttf, carrying a stored tag named "glyphora/all"
struct PredicateLibrary : TagTestLibrary {
    PredicateLibrary()
    {
        for (const char* name : {"Clients/Acme", "Clients", "ClientsOld", "style/serif"})
            tag(name, true);
        add(fixtureFace("GlyphoraTest-Regular.ttf"), "inFolder", "/home/u/Fonts/a.ttf", false,
            {"//home/u/Fonts", "Clients/Acme", "style/serif"});
        add(fixtureFace("GlyphoraTestCFF-Regular.otf"), "inSubdir", "/home/u/Fonts/Sans/Bold/b.ttf", false,
            {"//home/u/Fonts"});
        add(fixtureFace("GlyphoraTest.ttc", 1), "sibling", "/home/u/FontsOld/c.ttf", false, {"ClientsOld"});
        add(fixtureFace("GlyphoraTestFacts-BoldItalic.ttf"), "explicit", "/home/u/Desktop/d.otf", true,
            {"Clients", "quick-collection", "glyphora/active"});
        add(fixtureFace("GlyphoraTestFacts-Condensed.ttf"), "system1", "/usr/share/fonts/truetype/x.ttf", false,
            {"glyphora/active", "glyphora/active/temporary"});
        add(fixtureFace("GlyphoraTestFacts-LightItalic.ttf"), "system2", "/usr/local/share/fonts/y.ttf");
        add(fixtureFace("GlyphoraTestNames-Regular.ttf"), "userFonts", "/home/u/.local/share/fonts/z.ttf");
        add(fixtureFace("GlyphoraTestWide-Regular.ttf"), "noFile", std::nullopt, false, {"glyphora/recent"});
        add(fixtureFace("GlyphoraTestVariable.ttf"), "allTagged", "/home/u/Other/e.ttf", false, {"glyphora/all"});
    }

    Names everyFontBut(const Names& excluded)
    {
        Names ids;
        for (const auto& font : db->objects<ManagedFont>())
            if (std::find(excluded.begin(), excluded.end(), font.id) == excluded.end())
                ids.push_back(font.id);
        return sortedNames(ids);
    }
};

} // namespace

TEST(TagPredicate, EachKindOfTagSelectsExactlyItsFonts)
{
    PredicateLibrary lib;
    struct Case {
        Tag tag;
        Names expected;
    };
    const Tag clients = Tag::custom("Clients");
    const std::vector<Case> cases = {
        {Tag::directory("//home/u/Fonts"), {"inFolder", "inSubdir"}},
        {Tag::subdir("/home/u/Fonts", "Sans"), {"inSubdir"}},
        // The folder itself, not its sibling whose name only begins alike.
        {Tag::subdir("/home", "u/Fonts"), {"inFolder", "inSubdir"}},
        {Tag::style(FontTrait::Style::serif), {"inFolder"}},
        // A user's tag with the tags nested below it, not ClientsOld.
        {clients, {"explicit", "inFolder"}},
        {Tag::custom("Clients/Acme"), {"inFolder"}},
        {Tag::inverse(clients), lib.everyFontBut({"explicit", "inFolder"})},
        // Only fonts carrying a stored tag of that name: a list of all fonts is unfiltered elsewhere.
        {Tag::all(), {"allTagged"}},
        {Tag::tagged(), {"explicit", "inFolder", "sibling"}},
        {Tag::inverse(Tag::tagged()), lib.everyFontBut({"explicit", "inFolder", "sibling"})},
        {Tag::quickCollection(), {"explicit"}},
        {Tag::active(), {"explicit", "system1"}},
        {Tag::tempActive(), {"system1"}},
        // Active but not for the session only.
        {Tag::inverse(Tag::tempActive()), {"explicit"}},
        {Tag::inverse(Tag::active()), lib.everyFontBut({"explicit", "system1"})},
        {Tag::inverse(Tag::inverse(Tag::active())), {"explicit", "system1"}},
        {Tag::system(), {"system1", "system2"}},
        {Tag::user(), lib.everyFontBut({"system1", "system2"})},
        {Tag::recent(), {"noFile"}},
        // Implicitly imported, in no linked folder; a font without a file is in none.
        {Tag::fontBook(), {"allTagged", "sibling", "system1", "system2", "userFonts"}},
        {Tag::manual(), {"explicit"}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag.id() + " " + c.tag.predicate().description());
        EXPECT_EQ(lib.select(c.tag.predicate()), sortedNames(c.expected));
    }
}

// For the tags that only a query selects, the tag storage answers whether a
// font belongs to one by the same predicate; for stored tags, by the font's list.
TEST(TagPredicate, TagStorageAnswersMembershipAsTheQueryDoes)
{
    PredicateLibrary lib;
    TagStorage storage(std::make_shared<TagRepo>(lib.db), std::make_shared<DirRepo>(lib.db));
    const std::vector<Tag> queryTags = {Tag::tagged(),  Tag::inverse(Tag::tagged()), Tag::system(),
                                        Tag::user(),    Tag::fontBook(),           Tag::manual(),
                                        Tag::inverse(Tag::tempActive()), Tag::inverse(Tag::custom("Clients"))};
    for (const auto& tag : queryTags) {
        const Names selected = lib.select(tag.predicate());
        for (const auto& font : lib.db->objects<ManagedFont>()) {
            SCOPED_TRACE(tag.id() + " " + font.id);
            bool expected = std::find(selected.begin(), selected.end(), font.id) != selected.end();
            EXPECT_EQ(storage.font(font, tag), expected);
        }
    }
    auto explicitFont = *lib.db->objectForPrimaryKey<ManagedFont>("explicit");
    auto inFolder = *lib.db->objectForPrimaryKey<ManagedFont>("inFolder");
    EXPECT_TRUE(storage.font(explicitFont, Tag::quickCollection()));
    EXPECT_FALSE(storage.font(inFolder, Tag::quickCollection()));
    // Through its stored counterpart, a user's tag counts only where it is attached.
    EXPECT_FALSE(storage.font(inFolder, Tag::custom("Clients")));

    // A font deleted since it was read belongs to nothing.
    lib.db->write([&] { lib.db->remove<ManagedFont>(explicitFont.key); });
    EXPECT_FALSE(storage.font(explicitFont, Tag::manual()));
}

// Names are bound values: quotes, wildcards and SQL in a tag's name select
// only the fonts carrying exactly that tag.
TEST(TagPredicate, NamesNeverChangeTheQuery)
{
    TagTestLibrary lib;
    const std::string hostile = "x' OR 1=1 --%_*";
    lib.tag(hostile, true);
    lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "carrier", "/home/u/a.ttf", false, {hostile});
    lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "other", "/home/u/b.ttf");
    EXPECT_EQ(lib.select(Tag::custom(hostile).predicate()), Names{"carrier"});
    EXPECT_EQ(lib.select(Tag::subdir("/home/u/%", "'").predicate()), Names{});
}

TEST(TagPredicate, PredicatesAreBuiltOnceAndShared)
{
    Tag::resetPredicateCacheForTesting();
    const Tag tag = Tag::custom("Clients");
    EXPECT_EQ(tag.predicate(), tag.makePredicate());
    EXPECT_EQ(Tag::inverse(tag).predicate(), StorePredicate::negation(tag.predicate()));
    EXPECT_EQ(Tag::user().predicate(), StorePredicate::negation(Tag::system().predicate()));
    EXPECT_EQ(Tag::inverse(Tag::inverse(tag)).predicate(), tag.predicate());
}
