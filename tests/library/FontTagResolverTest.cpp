#include "library/FontTagResolver.h"

#include "TagTestLibrary.h"
#include "foundation/Error.h"
#include "storage/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::testing;

namespace {

// Four fonts:
//   one    active, Work
//   two    temporarily active (a tag nested below the active tag's id)
//   three  Work/Sub, stored at /lib/elsewhere but linked to the stored
//          folder tag of /home/u/Fonts/Serif
//   four   stored under /home/u/Fonts/Serif, carrying nothing
struct ResolverLibrary : TagTestLibrary {
    const Tag serif = Tag::subdir("/home/u/Fonts", "Serif");

    ResolverLibrary()
    {
        tag("Work", true);
        tag("Work/Sub", true);
        add({}, "one", std::nullopt, false, {Tag::active().id(), "Work"});
        add({}, "two", std::nullopt, false, {Tag::tempActive().id()});
        add({}, "three", "/lib/elsewhere/c.otf", false, {"Work/Sub"});
        add({}, "four", "/home/u/Fonts/Serif/d.otf", false);
    }

    void linkSerifFolderTag()
    {
        auto stored = tag(serif.id(), false);
        auto three = *db->objectForPrimaryKey<ManagedFont>("three");
        db->write([&] { db->appendToList(ManagedFont::tags, three.key, stored.key); });
    }

    static Names ids(const StoredCollection<ManagedFont>& fonts)
    {
        Names found;
        for (const auto& font : fonts.toVector())
            found.push_back(font.id);
        return sortedNames(found);
    }
};

TEST(FontTagResolver, StoredProgramTagsGiveTheirLinkedFontsOthersTheirPredicate)
{
    ResolverLibrary lib;
    lib.linkSerifFolderTag();
    struct Case {
        const char* name;
        std::vector<Tag> tags;
        Names expected;
    };
    const std::vector<Case> cases{
        {"no tags", {}, {}},
        // The active tag's predicate would also take in "two".
        {"active: its stored tag's fonts", {Tag::active()}, {"one"}},
        {"temporarily active", {Tag::tempActive()}, {"two"}},
        // The folder's predicate would give "four", stored under the folder.
        {"a location with a stored tag", {lib.serif}, {"three"}},
        // A user's tag always goes by its predicate: nested tags count.
        {"a user's tag", {Tag::custom("Work")}, {"one", "three"}},
        {"an inverse", {Tag::inverse(Tag::custom("Work"))}, {"four", "two"}},
        {"two tags, a font carrying both once", {Tag::custom("Work"), Tag::active()}, {"one", "three", "two"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto resolved = FontTagResolver(c.tags).resolve();
        ASSERT_TRUE(isSuccess(resolved));
        EXPECT_EQ(ResolverLibrary::ids(std::get<0>(resolved)), c.expected);
    }

    const auto both = FontTagResolver({Tag::custom("Work"), Tag::active()}).resolveFonts();
    EXPECT_EQ(both.size(), 3u);
}

TEST(FontTagResolver, ALocationWithoutStoredTagGoesByItsPredicate)
{
    ResolverLibrary lib;
    EXPECT_EQ(ResolverLibrary::ids(FontTagResolver({lib.serif}).resolveFonts()), Names{"four"});
}

TEST(FontTagResolver, TheResultIsLiveNotACopy)
{
    ResolverLibrary lib;
    FontTagResolver resolver({Tag::active()});
    const auto fonts = resolver.resolveFonts();
    ASSERT_EQ(fonts.size(), 1u);
    // The store removes the font after resolving: reading it fails rather
    // than handing out a stale copy.
    lib.db->write([&] { lib.db->remove<ManagedFont>(lib.db->objectForPrimaryKey<ManagedFont>("one")->key); });
    EXPECT_THROW((void)fonts[0], ErrorBase);
}

TEST(FontTagResolver, AStoreThatCannotBeOpenedIsTheFailure)
{
    DatabaseConfiguration broken;
    broken.file = makeTempDir("broken") / "library.sqlite";
    writeFile(broken.file, std::string(4096, 'x'));

    // Nothing to resolve: the store is not even opened.
    EXPECT_TRUE(isSuccess(FontTagResolver({}, broken).resolve()));

    for (const auto& tags : {std::vector<Tag>{Tag::active()}, std::vector<Tag>{Tag::custom("Work"), Tag::active()}}) {
        const auto resolved = FontTagResolver(tags, broken).resolve();
        ASSERT_FALSE(isSuccess(resolved));
        EXPECT_THROW(std::rethrow_exception(errorOf(resolved)), Error<Database::DatabaseError>);
        EXPECT_THROW((void)FontTagResolver(tags, broken).resolveFonts(), Error<Database::DatabaseError>);
    }
}

} // namespace
