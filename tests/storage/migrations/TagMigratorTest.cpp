#include "TagTestSupport.h"
#include "storage/repos/DirFinder.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/Sqlite.h"
#include "storage/migrations/TagMigrator.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
using Level = LogLines::Level;

namespace {

struct RepairLibrary : TagLibrary {
    TagMigrator migrator{db->configuration()};

    // Sets the tag's parent, the tag itself included.
    void setParent(const ManagedTag& tag, const ManagedTag& parent)
    {
        db->write([&] { db->modify<ManagedTag>(tag.key, [&](ManagedTag& t) { t.parent = parent.key; }); });
    }
    ManagedTag tagWithKey(ObjectKey key) { return db->object<ManagedTag>(key).value_or(ManagedTag()); }
    // Deletes fonts the way a file changed without the store's foreign keys
    // would: the fonts' list entries stay.
    void deleteBehindTheStore(const Names& fontIDs)
    {
        sqlite::Connection raw(db->file(), sqlite::Connection::Mode::readWriteCreate);
        for (const auto& id : fontIDs) {
            auto statement = raw.prepare("DELETE FROM font WHERE id = ?");
            statement.bind(1, id);
            statement.run();
        }
    }
};

} // namespace

// --- Tags that fonts no longer stored still list

TEST(TagMigrator, AnInvalidTagIsRebuiltWithItsFontsChildrenPinAndFolder)
{
    RepairLibrary lib;
    auto work = lib.userTags({"Top/Work", "Top/Work/Sub", "Intact"})[0];
    lib.db->write([&] { lib.db->modify<ManagedTag>(work.key, [](ManagedTag& t) { t.isPinned = true; }); });
    auto folder = lib.folder("/lib/Fonts", "/lib/Fonts");
    lib.font("a", "", {"Top/Work", "Intact", "/lib/Fonts"});
    lib.font("b", "", {"Top/Work", "Top/Work"});
    lib.font("gone1", "", {"Top/Work", "/lib/Fonts"});
    lib.font("gone2", "", {"/lib/Fonts"});
    const auto intactKey = lib.tag("Intact").key;
    lib.deleteBehindTheStore({"gone1", "gone2"});
    EXPECT_EQ(lib.db->danglingBackLinkCount(ManagedTag::fonts, work.key), 1);

    LogLines log;
    lib.migrator.fixInvalidTags();

    auto rebuilt = lib.tag("Top/Work");
    EXPECT_NE(rebuilt.key, work.key);
    EXPECT_FALSE(lib.db->isValid<ManagedTag>(work.key));
    EXPECT_TRUE(rebuilt.isPinned);
    EXPECT_TRUE(rebuilt.isOwnedByUser);
    EXPECT_EQ(lib.parentName("Top/Work"), "Top");
    EXPECT_EQ(lib.parentName("Top/Work/Sub"), "Top/Work");
    EXPECT_EQ(lib.db->backLinkKeys(ManagedTag::fonts, rebuilt.key).size(), 3u); // b carries it twice
    // A rebuilt tag comes last in a font's list.
    EXPECT_EQ(lib.tagsOf("a"), (Names{"Intact", "Top/Work", "/lib/Fonts"}));
    EXPECT_EQ(lib.db->danglingBackLinkCount(ManagedTag::fonts, rebuilt.key), 0);
    // The linked folder keeps a tag and is still found by its path.
    auto directory = lib.db->object<ManagedDirectory>(folder.key);
    ASSERT_TRUE(directory && directory->tag);
    EXPECT_NE(*directory->tag, *folder.tag);
    EXPECT_EQ(lib.tagWithKey(*directory->tag).name, "/lib/Fonts");
    EXPECT_EQ(namesOf(DirFinder(std::make_shared<DirRepo>(lib.db)).tags("/lib/Fonts/x.otf")), Names{"/lib/Fonts"});
    // A tag whose fonts are all stored is left as it is.
    EXPECT_EQ(lib.tag("Intact").key, intactKey);

    auto found = log.linesStartingWith("Found invalid tag");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].level, Level::warning);
    EXPECT_EQ(found[0].items, (Names{"Found invalid tag", "Top/Work", "4", "1"}));
    EXPECT_EQ(found[1].items, (Names{"Found invalid tag", "/lib/Fonts", "3", "2"}));
}

TEST(TagMigrator, AnInvalidTagThatIsItsOwnParentIsRebuiltAtTheTop)
{
    RepairLibrary lib;
    auto loop = lib.userTags({"Loop"})[0];
    lib.setParent(loop, loop);
    lib.font("a", "", {"Loop"});
    lib.font("gone", "", {"Loop"});
    lib.deleteBehindTheStore({"gone"});

    LogLines log;
    lib.migrator.fixInvalidTags();
    EXPECT_EQ(lib.parentName("Loop"), std::nullopt);
    EXPECT_EQ(lib.tagsOf("a"), Names{"Loop"});
    EXPECT_EQ(lib.allTagNames(), Names{"Loop"});
}

// --- A user's tag whose parent has its own name

TEST(TagMigrator, ARecursiveTagTakesTheParentItsNameShows)
{
    RepairLibrary lib;
    auto ab = lib.userTags({"a/b"})[0];
    lib.db->write([&] { lib.db->remove<ManagedTag>(lib.tag("a").key); });
    lib.setParent(ab, ab);
    // "x" under another tag named "x".
    auto x = lib.userTags({"x"})[0];
    ManagedTag otherX("x", true, {});
    lib.db->write([&] { lib.db->add(otherX); });
    lib.setParent(x, otherX);
    // Two tags named "y", each the other's parent: each is its own ancestor.
    auto y = lib.userTags({"y"})[0];
    ManagedTag otherY("y", true, y.key);
    lib.db->write([&] { lib.db->add(otherY); });
    lib.setParent(y, otherY);
    // A parent of another name stays, even when it is not the name's parent.
    lib.userTags({"c/d", "z"});
    lib.setParent(lib.tag("c/d"), lib.tag("z"));
    // The program's tags are never looked at.
    auto program = lib.programTag("//p");
    lib.setParent(program, program);

    LogLines log;
    lib.migrator.fixRecursiveTags();

    EXPECT_EQ(lib.parentName("a/b"), "a");
    EXPECT_TRUE(lib.tag("a").isOwnedByUser);
    EXPECT_EQ(lib.db->object(lib.tagWithKey(x.key).parent), std::nullopt);
    EXPECT_EQ(lib.db->object(lib.tagWithKey(y.key).parent), std::nullopt);
    EXPECT_EQ(lib.db->object(lib.tagWithKey(otherY.key).parent), std::nullopt);
    EXPECT_EQ(lib.parentName("c/d"), "z");
    EXPECT_EQ(lib.tagWithKey(program.key).parent, Link<ManagedTag>(program.key));
    auto found = log.linesStartingWith("Found recursive tag");
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].level, Level::error);
    EXPECT_EQ(found[0].items, (Names{"Found recursive tag", "a/b"}));
    EXPECT_EQ(found[1].items, (Names{"Found recursive tag", "x"}));
}

// --- Names the program keeps for itself

TEST(TagMigrator, ReservedNamesTakeAnUnderscoreAndAFreeName)
{
    struct Case {
        Names before;
        Names after; // sorted
    };
    const Case cases[] = {
        {{"#a", "#a/b"}, {"_a", "_a/b"}},
        {{"#a", "_a"}, {"_a", "_a_2"}},
        {{"#a", "_a", "_a_2"}, {"_a", "_a_2", "_a_2_2"}},
        {{"!x", "#x"}, {"_x", "_x_2"}},
        {{"a#", "b/!c"}, {"a#", "b", "b/!c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.front() + ", " + c.before.back());
        RepairLibrary lib;
        lib.userTags(c.before);
        lib.migrator.fixReservedTagNames();
        EXPECT_EQ(lib.allTagNames(), c.after);
    }
}

TEST(TagMigrator, ReservedNamesAreRenamedWhateverTheOwnerAndKeepTheirParents)
{
    RepairLibrary lib;
    lib.userTags({"#a/b"});
    // Tag names are not unique: a second "#a" takes the next free name.
    ManagedTag secondA("#a", true, {});
    lib.db->write([&] { lib.db->add(secondA); });
    auto program = lib.programTag("!program");
    CommitCounter commits;
    lib.migrator.fixReservedTagNames();
    EXPECT_EQ(commits.commits, 1);
    EXPECT_EQ(lib.allTagNames(), (Names{"_a", "_a/b", "_a_2", "_program"}));
    EXPECT_EQ(lib.parentName("_a/b"), "_a");
    EXPECT_EQ(lib.tagWithKey(secondA.key).name, "_a_2");
    EXPECT_FALSE(lib.tagWithKey(program.key).isOwnedByUser);
}

// --- Fonts that carry one tag more than once

TEST(TagMigrator, DuplicateAttachmentsLeaveOneCopyEach)
{
    RepairLibrary lib;
    lib.userTags({"x", "y", "z"});
    lib.font("f", "F", {"x", "y", "x", "z", "x", "y"});
    lib.font("g", "G", {"x"});
    // Two tags of one name, each on its own font: counted as suspect by name,
    // but no font carries either twice, so nothing changes.
    ManagedTag first("same", true, {}), second("same", true, {});
    lib.db->write([&] {
        lib.db->add(first);
        lib.db->add(second);
    });
    lib.font("h", "H");
    lib.font("i", "I");
    lib.db->write([&] {
        lib.db->appendToList(ManagedFont::tags, lib.db->objectForPrimaryKey<ManagedFont>(std::string("h"))->key,
                             first.key);
        lib.db->appendToList(ManagedFont::tags, lib.db->objectForPrimaryKey<ManagedFont>(std::string("i"))->key,
                             second.key);
    });

    LogLines log;
    CommitCounter commits;
    lib.migrator.fixDuplicateAttachedTags();

    EXPECT_EQ(lib.tagsOf("f"), (Names{"z", "x", "y"}));
    EXPECT_EQ(lib.tagsOf("g"), Names{"x"});
    EXPECT_EQ(commits.commits, 1);
    auto found = log.linesStartingWith("Found tags with dup fonts");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].level, Level::warning);
    EXPECT_EQ(found[0].items, (Names{"Found tags with dup fonts", "[x, y, same, same]"}));
    EXPECT_EQ(lib.tagsOf("h"), Names{"same"});
    EXPECT_EQ(lib.tagsOf("i"), Names{"same"});
    EXPECT_TRUE(log.linesStartingWith("Could not find tag in font attached to tag").empty());
}

TEST(TagMigrator, ALibraryWithoutDuplicatesIsNotWritten)
{
    RepairLibrary lib;
    lib.userTags({"x", "y"});
    lib.font("f", "", {"x", "y"});
    lib.font("g", "", {"x"});
    LogLines log;
    CommitCounter commits;
    lib.migrator.fixDuplicateAttachedTags();
    lib.migrator.fixReservedTagNames();
    lib.migrator.fixRecursiveTags();
    lib.migrator.fixInvalidTags();
    EXPECT_EQ(commits.commits, 0);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(lib.tagsOf("f"), (Names{"x", "y"}));
}
