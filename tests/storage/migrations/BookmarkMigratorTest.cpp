#include "TagTestSupport.h"
#include "storage/migrations/BookmarkMigrator.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/migrations/DirMigrator.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedMissing.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
using Type = StorableBookmarkType;
using Scope = BookmarkScope;

namespace {

struct BookmarkLibrary : TagLibrary {
    BookmarkMigrator migrator{db->configuration()};

    ManagedBookmark stored(const std::string& id) { return storedRecord<ManagedBookmark>(*db, id); }
    void change(const std::string& id, const std::function<void(ManagedBookmark&)>& edit)
    {
        db->write([&] { db->modify<ManagedBookmark>(stored(id).key, edit); });
    }
};

} // namespace

// --- Rewriting records

TEST(BookmarkMigrator, UpdateGivesARecordItsPathDataKindAndScope)
{
    struct Case {
        Type type;
        Scope scope;
        bool writable;
    };
    const Case cases[] = {
        {Type::scriptingDirectory, Scope::secureWritable, true},
        {Type::importedDirectory, Scope::secureReadable, false},
        {Type::explicitlyImportedFile, Scope::secureReadable, false},
    };
    for (const auto& c : cases) {
        BookmarkLibrary lib;
        auto bm = lib.bookmark("b", "/old/place", Type::implicitlyImportedFile);
        lib.change("b", [](ManagedBookmark& b) { b.isWritable = true; });
        lib.migrator.update(bm, "/new/place", Bytes{1, 2, 3}, c.type, c.scope);
        auto after = lib.stored("b");
        EXPECT_EQ(after.path, "/new/place");
        EXPECT_EQ(after.data, (Bytes{1, 2, 3}));
        EXPECT_EQ(after.storableType(), c.type);
        EXPECT_EQ(after.isWritable, c.writable);
    }
}

TEST(BookmarkMigrator, ReplaceCopiesEachSourceOntoItsTarget)
{
    BookmarkLibrary lib;
    auto fileTarget = lib.bookmark("t1", "/t1.otf", Type::implicitlyImportedFile);
    auto fileSource = lib.bookmark("s1", "/renewed/t1.otf", Type::explicitlyImportedFile);
    lib.change("s1", [](ManagedBookmark& b) {
        b.isWritable = true;
        b.data = {9};
    });
    // A folder that is not explicit has no kind: the target keeps its flags.
    auto folderTarget = lib.bookmark("t2", "/t2.otf", Type::explicitlyImportedFile);
    lib.change("t2", [](ManagedBookmark& b) { b.isWritable = true; });
    auto folderSource = lib.bookmark("s2", "/renewed/folder", Type::importedDirectory);
    lib.change("s2", [](ManagedBookmark& b) {
        b.isExplicit = false;
        b.isWritable = true;
    });

    CommitCounter commits;
    lib.migrator.replace({{fileTarget, fileSource}, {folderTarget, folderSource}});
    EXPECT_EQ(commits.commits, 1);

    auto t1 = lib.stored("t1");
    EXPECT_EQ(t1.path, "/renewed/t1.otf");
    EXPECT_EQ(t1.data, Bytes{9});
    EXPECT_EQ(t1.storableType(), Type::explicitlyImportedFile);
    EXPECT_TRUE(t1.isWritable);
    auto t2 = lib.stored("t2");
    EXPECT_EQ(t2.path, "/renewed/folder");
    EXPECT_EQ(t2.storableType(), Type::explicitlyImportedFile);
    EXPECT_FALSE(t2.isWritable);
}

TEST(BookmarkMigrator, ResetContainersClearsTheFlagOfFilesWithFewerThanTwoFonts)
{
    BookmarkLibrary lib;
    struct Case {
        const char* id;
        Type type;
        int fonts;
        bool stillContainer;
    };
    const Case cases[] = {
        {"none", Type::implicitlyImportedFile, 0, false},
        {"one", Type::explicitlyImportedFile, 1, false},
        {"two", Type::implicitlyImportedFile, 2, true},
        {"folder", Type::importedDirectory, 0, true},
        {"scripts", Type::scriptingDirectory, 1, true},
    };
    for (const auto& c : cases) {
        auto bm = lib.bookmark(c.id, std::string("/") + c.id, c.type);
        lib.change(c.id, [](ManagedBookmark& b) { b.isContainer = true; });
        for (int i = 0; i < c.fonts; ++i)
            lib.font(std::string(c.id) + std::to_string(i), "", {}, bm.key);
    }
    lib.migrator.resetContainers();
    for (const auto& c : cases)
        EXPECT_EQ(lib.stored(c.id).isContainer, c.stillContainer) << c.id;
}

// --- Imported files under "/System/" that were not read again

TEST(BookmarkMigrator, RemoveSystemFontsTakesOnlyUnmigratedSystemFiles)
{
    BookmarkLibrary lib;
    lib.userTags({"Mine"});
    auto family = lib.family("A");
    auto add = [&](const char* id, const char* path, Type type, std::int64_t migration) {
        auto bm = lib.bookmark(id, path, type);
        lib.change(id, [&](ManagedBookmark& b) { b.migration = migration; });
        return bm;
    };
    auto system = add("sys", "/System/Library/Fonts/A.ttc", Type::implicitlyImportedFile, 0);
    lib.font("a1", "A-Regular", {"Mine"}, system.key, family.key);
    lib.font("a2", "A-Bold", {}, system.key, family.key);
    lib.db->write([&] { lib.db->modify<ManagedFont>(lib.db->objectForPrimaryKey<ManagedFont>(std::string("a2"))->key,
                                                    [](ManagedFont& f) { f.notes = "kept"; }); });
    auto migrated = add("sys19", "/System/Library/Fonts/B.otf", Type::explicitlyImportedFile, 19);
    lib.font("b", "B", {}, migrated.key);
    auto lower = add("lower", "/system/Library/C.otf", Type::explicitlyImportedFile, 0);
    lib.font("c", "C", {}, lower.key);
    add("folder", "/System/Library/Fonts", Type::importedDirectory, 0);
    add("empty", "/System/Library/Fonts/empty.otf", Type::implicitlyImportedFile, 3);

    RemovedFontsRecorder removed(lib.db);
    auto lines = lib.migrator.removeSystemFonts(19);

    EXPECT_EQ(lines, (Names{"/System/Library/Fonts/A.ttc - A-Regular, A-Bold", "/System/Library/Fonts/empty.otf - "}));
    EXPECT_EQ(lib.fontIDs(), (Names{"b", "c"}));
    for (const char* id : {"sys19", "lower", "folder"})
        EXPECT_TRUE(lib.db->objectForPrimaryKey<ManagedBookmark>(std::string(id))) << id;
    EXPECT_FALSE(lib.db->objectForPrimaryKey<ManagedBookmark>(std::string("sys")));
    EXPECT_FALSE(lib.db->objectForPrimaryKey<ManagedFamily>(std::string("A")));
    EXPECT_EQ(lib.db->count<ManagedMissing>(), 2);
    ASSERT_EQ(removed.notices.size(), 1u);
    EXPECT_EQ(removed.notices[0].ids, (Names{"a1", "a2"}));
    EXPECT_FALSE(removed.notices[0].inWriteTransaction);
    EXPECT_EQ(removed.notices[0].stillStored, 0);
}

TEST(BookmarkMigrator, RemoveSystemFontsWithNothingToRemoveWritesNothing)
{
    BookmarkLibrary lib;
    auto bm = lib.bookmark("f", "/home/someone/f.otf", Type::explicitlyImportedFile);
    lib.font("f", "F", {}, bm.key);
    RemovedFontsRecorder removed(lib.db);
    CommitCounter commits;
    EXPECT_TRUE(lib.migrator.removeSystemFonts(19).empty());
    // Inside a write: nothing to remove is no error.
    lib.db->write([&] { EXPECT_TRUE(lib.migrator.removeSystemFonts(19).empty()); });
    EXPECT_TRUE(removed.notices.empty());
    EXPECT_EQ(commits.commits, 0);
    EXPECT_EQ(lib.fontIDs(), Names{"f"});
}

TEST(BookmarkMigrator, RemoveSystemFontsRefusesToNestInAWrite)
{
    BookmarkLibrary lib;
    auto bm = lib.bookmark("sys", "/System/Library/Fonts/A.otf", Type::implicitlyImportedFile);
    lib.font("a", "A", {}, bm.key);
    lib.db->write([&] {
        EXPECT_TRUE(failsWith(BookmarkRepo::RecursiveWriteError::recursiveWrite,
                              [&] { lib.migrator.removeSystemFonts(19); }));
    });
    EXPECT_EQ(lib.fontIDs(), Names{"a"});
}

// --- Folder tags

TEST(DirMigrator, FolderTagsTakeTheirFoldersPaths)
{
    BookmarkLibrary lib;
    auto moved = lib.folder("/new/place", "/old/place");
    auto doubleSlash = lib.folder("/elsewhere", "//old/form");
    auto same = lib.folder("/same", "/same");
    // A folder without a tag, and one without a bookmark.
    auto untagged = lib.folder("/untagged", "/untagged-tag");
    lib.db->write([&] { lib.db->modify<ManagedDirectory>(untagged.key, [](ManagedDirectory& d) { d.tag = {}; }); });
    auto orphanTag = lib.programTag("/orphan");
    ManagedDirectory orphan({}, orphanTag.key, DirectoryOptions::defaultOptions);
    lib.db->write([&] { lib.db->add(orphan); });

    DirMigrator(lib.db->configuration()).migrate();

    auto tagName = [&](const ManagedDirectory& directory) {
        return lib.db->object(lib.db->object<ManagedDirectory>(directory.key)->tag)->name;
    };
    EXPECT_EQ(tagName(moved), "/new/place");
    EXPECT_EQ(tagName(doubleSlash), "//old/form");
    EXPECT_EQ(tagName(same), "/same");
    EXPECT_EQ(tagName(orphan), "/orphan");
    EXPECT_EQ(lib.allTagNames(), (Names{"//old/form", "/new/place", "/orphan", "/same", "/untagged-tag"}));
}
