#include "TagTestSupport.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedMissing.h"

#include <gtest/gtest.h>

#include <regex>

using namespace glyphora;
using namespace glyphora::testing;
using Type = StorableBookmarkType;
using RecursiveWriteError = BookmarkRepo::RecursiveWriteError;
namespace fs = std::filesystem;

namespace {

// What a completion received, and how often it was called.
struct Outcome {
    int calls = 0;
    std::exception_ptr error;

    BookmarkStoring::Completion completion()
    {
        return [this](const Result<Void>& result) {
            ++calls;
            error = isSuccess(result) ? nullptr : std::get<std::exception_ptr>(result);
        };
    }
    bool succeeded() const { return calls == 1 && !error; }
    template <typename E>
    bool failedWith(E code) const
    {
        if (calls != 1 || !error)
            return false;
        try {
            std::rethrow_exception(error);
        } catch (const Error<E>& e) {
            return e.code == code;
        } catch (...) {
        }
        return false;
    }
};

Names pathsOf(const std::vector<ManagedBookmark>& bookmarks)
{
    Names paths;
    for (const auto& bm : bookmarks)
        paths.push_back(bm.path);
    return paths;
}

struct BookmarkLibrary : TagLibrary {
    std::shared_ptr<BookmarkRelationManager> relations = std::make_shared<BookmarkRelationManager>();
    BookmarkRepo bookmarks{relations, db->configuration()};
    RemovedFontsRecorder removed{db};

    Names storedPaths() { return pathsOf(db->objects<ManagedBookmark>({{}, {{"path", true}}})); }
    Names familyNames()
    {
        Names names;
        for (const auto& f : db->objects<ManagedFamily>())
            names.push_back(f.name);
        return names;
    }
    ManagedBookmark stored(const std::string& path) { return *bookmarks.bookmark(fs::path(path)); }
};

// A library linked to "/lib/Fonts" (tag "/lib/Fonts") holding "a.otf" (face
// "a", family "A", notes), "b.ttc" (faces "b1", "b2", family "B", which the
// user's face "own" in "/own.otf" shares) and "Sub/c.otf" (face "c" with the
// user's tag "Mine", in the custom family "Custom").
struct LinkedLibrary : BookmarkLibrary {
    ManagedDirectory folderRecord = folder("/lib/Fonts", "/lib/Fonts");

    LinkedLibrary()
    {
        userTags({"Mine"});
        auto a = family("A");
        auto b = family("B");
        auto custom = family("Custom", true);
        auto file = [&](const char* path, Type type) { return bookmark(std::string("id:") + path, path, type).key; };
        const ObjectKey aFile = file("/lib/Fonts/a.otf", Type::implicitlyImportedFile);
        const ObjectKey bFile = file("/lib/Fonts/b.ttc", Type::implicitlyImportedFile);
        const ObjectKey cFile = file("/lib/Fonts/Sub/c.otf", Type::implicitlyImportedFile);
        const ObjectKey ownFile = file("/own.otf", Type::explicitlyImportedFile);
        auto withNotes = font("a", "A-Regular", {"/lib/Fonts"}, aFile, a.key);
        db->write([&] { db->modify<ManagedFont>(withNotes.key, [](ManagedFont& f) { f.notes = "keep me"; }); });
        font("b1", "B-One", {"/lib/Fonts"}, bFile, b.key);
        font("b2", "B-Two", {"/lib/Fonts"}, bFile, b.key);
        font("c", "C-Regular", {"Mine", "/lib/Fonts"}, cFile, custom.key);
        font("own", "Own", {}, ownFile, b.key);
    }
};

} // namespace

TEST(ManagedBookmark, KindAndScopeFollowTheFlags)
{
    struct Case {
        bool isDirectory, isImported, isExplicit, isWritable;
        std::optional<Type> type;
        BookmarkScope scope;
    };
    const Case cases[] = {
        {true, true, true, false, Type::importedDirectory, BookmarkScope::secureReadable},
        {true, false, true, true, Type::scriptingDirectory, BookmarkScope::secureWritable},
        {true, true, false, false, std::nullopt, BookmarkScope::regular},
        {false, true, false, true, Type::implicitlyImportedFile, BookmarkScope::regular},
        {false, true, true, true, Type::explicitlyImportedFile, BookmarkScope::secureWritable},
        {false, false, true, false, std::nullopt, BookmarkScope::secureReadable},
    };
    for (const auto& c : cases) {
        ManagedBookmark bm;
        bm.isDirectory = c.isDirectory;
        bm.isImported = c.isImported;
        bm.isExplicit = c.isExplicit;
        bm.isWritable = c.isWritable;
        EXPECT_EQ(bm.storableType(), c.type);
        EXPECT_EQ(bm.scope(), c.scope);
    }

    struct Write {
        Type type;
        bool isDirectory, isImported, isExplicit, isContainer;
    };
    // From a writable, container, non-explicit folder record.
    const Write writes[] = {
        {Type::importedDirectory, true, true, true, false},
        {Type::scriptingDirectory, true, false, true, false},
        {Type::implicitlyImportedFile, false, true, false, true},
        {Type::explicitlyImportedFile, false, true, true, true},
    };
    for (const auto& w : writes) {
        ManagedBookmark bm;
        bm.isDirectory = true;
        bm.isContainer = true;
        bm.isWritable = true;
        bm.setStorableType(w.type);
        EXPECT_EQ(bm.storableType(), w.type);
        EXPECT_EQ(bm.isDirectory, w.isDirectory);
        EXPECT_EQ(bm.isImported, w.isImported);
        EXPECT_EQ(bm.isExplicit, w.isExplicit);
        EXPECT_EQ(bm.isContainer, w.isContainer);
        EXPECT_TRUE(bm.isWritable);
    }

    ManagedBookmark writable;
    writable.isExplicit = writable.isWritable = true;
    writable.setScope(BookmarkScope::regular);
    EXPECT_FALSE(writable.isWritable);
    EXPECT_TRUE(writable.isExplicit);
    EXPECT_EQ(writable.scope(), BookmarkScope::secureReadable);

    EXPECT_EQ(creationOptions(BookmarkScope::regular), 0u);
    EXPECT_EQ(creationOptions(BookmarkScope::secureReadable), 0x1800u);
    EXPECT_EQ(creationOptions(BookmarkScope::secureWritable), 0x800u);
}

TEST(BookmarkRepo, MakesUnsavedRecordsWithFreshIds)
{
    BookmarkLibrary lib;
    auto bm = lib.bookmarks.makeBookmark(fs::path("/lib/x.otf"), {1, 2}, Type::explicitlyImportedFile,
                                         BookmarkScope::secureReadable);
    EXPECT_EQ(bm.key, 0);
    EXPECT_TRUE(std::regex_match(bm.id, std::regex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}"))) << bm.id;
    EXPECT_EQ(bm.path, "/lib/x.otf");
    EXPECT_EQ(bm.data, (Bytes{1, 2}));
    EXPECT_FALSE(bm.isDirectory);
    EXPECT_TRUE(bm.isImported && bm.isExplicit);
    EXPECT_FALSE(bm.isWritable);
    EXPECT_EQ(bm.migration, 0);
    EXPECT_NE(lib.bookmarks.makeBookmark("/lib/x.otf", {}, Type::explicitlyImportedFile, BookmarkScope::regular).id,
              bm.id);

    auto folder = lib.bookmarks.makeBookmark(fs::path("/lib/Fonts/"), {}, Type::importedDirectory,
                                             BookmarkScope::secureWritable, "given");
    EXPECT_EQ(folder.id, "given");
    EXPECT_EQ(folder.path, "/lib/Fonts");
    EXPECT_TRUE(folder.isWritable && folder.isDirectory);
    EXPECT_EQ(lib.db->count<ManagedBookmark>(), 0);
}

TEST(BookmarkRepo, FindsBookmarksByKindPathPrefixIdAndLevel)
{
    BookmarkLibrary lib;
    lib.bookmark("dir", "/a/b", Type::importedDirectory);
    lib.bookmark("scripts", "/scripts", Type::scriptingDirectory);
    lib.bookmark("in", "/a/b/in.otf", Type::implicitlyImportedFile);
    lib.bookmark("bc", "/a/bc/x.otf", Type::implicitlyImportedFile);
    lib.bookmark("own", "/A/B/own.otf", Type::explicitlyImportedFile);
    lib.bookmark("pct", "/a/b%/y.otf", Type::explicitlyImportedFile);
    lib.db->write([&] {
        lib.db->modify<ManagedBookmark>(lib.stored("/a/b/in.otf").key, [](ManagedBookmark& b) { b.migration = 19; });
    });

    EXPECT_EQ(lib.bookmarks.count(), 6);
    EXPECT_EQ(lib.bookmarks.allBookmarks().size(), 6u);
    struct Case {
        Type type;
        Names paths;
    };
    const Case kinds[] = {
        {Type::importedDirectory, {"/a/b"}},
        {Type::scriptingDirectory, {"/scripts"}},
        {Type::implicitlyImportedFile, {"/a/b/in.otf", "/a/bc/x.otf"}},
        {Type::explicitlyImportedFile, {"/A/B/own.otf", "/a/b%/y.otf"}},
    };
    for (const auto& c : kinds)
        EXPECT_EQ(pathsOf(lib.bookmarks.bookmarks(c.type)), c.paths) << static_cast<int>(c.type);

    EXPECT_EQ(lib.bookmarks.bookmark(fs::path("/a/b/"))->id, "dir");
    EXPECT_EQ(lib.bookmarks.bookmark(fs::path("/A/B/own.otf"))->id, "own");
    EXPECT_FALSE(lib.bookmarks.bookmark(fs::path("/a/b/own.otf")));
    EXPECT_FALSE(lib.bookmarks.bookmark(fs::path("/a/b_")));

    // The record a font or folder links to, while it is stored.
    auto in = lib.stored("/a/b/in.otf");
    auto linked = lib.font("f1", "F1", {}, in.key);
    auto unlinked = lib.font("f2", "F2");
    EXPECT_EQ(lib.bookmarks.bookmark(linked.bookmark)->id, "in");
    EXPECT_FALSE(lib.bookmarks.bookmark(unlinked.bookmark));
    auto folder = lib.folder("/x/Linked", "//x/Linked");
    EXPECT_EQ(lib.bookmarks.bookmark(folder.bookmark)->path, "/x/Linked");
    lib.db->write([&] { lib.db->remove<ManagedBookmark>(*folder.bookmark); });
    EXPECT_FALSE(lib.bookmarks.bookmark(folder.bookmark));

    EXPECT_EQ(pathsOf(lib.bookmarks.bookmarksUnder("/a/b")->objects()),
              (Names{"/a/b", "/a/b/in.otf", "/a/bc/x.otf", "/a/b%/y.otf"}));
    EXPECT_EQ(pathsOf(lib.bookmarks.bookmarksUnder("/a/b/")->objects()), (Names{"/a/b/in.otf"}));
    EXPECT_EQ(pathsOf(lib.bookmarks.bookmarksUnder("/a/b%")->objects()), (Names{"/a/b%/y.otf"}));
    EXPECT_EQ(pathsOf(lib.bookmarks.bookmarksUnder("/a/_")->objects()), Names{});

    EXPECT_EQ(pathsOf(lib.bookmarks.bookmarks(Names{"own", "nope", "dir"})), (Names{"/A/B/own.otf", "/a/b"}));
    EXPECT_EQ(pathsOf(lib.bookmarks.fileBookmarks()->objects()),
              (Names{"/a/b/in.otf", "/a/bc/x.otf", "/A/B/own.otf", "/a/b%/y.otf"}));
    EXPECT_EQ(pathsOf(lib.bookmarks.importedFilesNeedingMigration(19)->objects()),
              (Names{"/a/bc/x.otf", "/A/B/own.otf", "/a/b%/y.otf"}));
}

TEST(BookmarkRepo, AStoreThatCannotOpenCountsZeroAndFailsWrites)
{
    DatabaseConfiguration broken;
    broken.file = makeTempDir("store") / "no such folder" / "library.sqlite";
    BookmarkRepo repo(std::make_shared<BookmarkRelationManager>(), broken);
    EXPECT_EQ(repo.count(), 0);
    EXPECT_THROW(repo.allBookmarks(), Error<Database::DatabaseError>);

    int notices = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(BookmarkRelationManager::didRemovedFonts, nullptr,
                                                                 [&](const Notification&) { ++notices; });
    // Empty lists: success without opening anything.
    Outcome empty;
    repo.save(std::vector<ManagedBookmark>{}, empty.completion());
    repo.remove(std::vector<ManagedBookmark>{}, true, empty.completion());
    EXPECT_EQ(empty.calls, 2);
    EXPECT_FALSE(empty.error);

    Outcome failed;
    repo.save({repo.makeBookmark("/x.otf", {}, Type::explicitlyImportedFile, BookmarkScope::regular)},
              failed.completion());
    EXPECT_TRUE(failed.failedWith(Database::DatabaseError::openFailed));
    Outcome failedIds;
    repo.remove(Names{}, true, failedIds.completion());
    EXPECT_TRUE(failedIds.failedWith(Database::DatabaseError::openFailed));
    EXPECT_EQ(notices, 0);
}

TEST(BookmarkRepo, SavesNewAndChangedRecordsAndAnnouncesEveryWrite)
{
    BookmarkLibrary lib;
    auto first =
        lib.bookmarks.makeBookmark("/one.otf", {1}, Type::explicitlyImportedFile, BookmarkScope::regular, "one");
    Outcome saved;
    lib.bookmarks.save({first}, saved.completion());
    EXPECT_TRUE(saved.succeeded());

    first.data = {9};
    first.migration = 19;
    auto second = lib.bookmarks.makeBookmark("/two.otf", {2}, Type::explicitlyImportedFile, BookmarkScope::regular);
    Outcome again;
    lib.bookmarks.save({first, second}, again.completion());
    EXPECT_TRUE(again.succeeded());
    EXPECT_EQ(lib.storedPaths(), (Names{"/one.otf", "/two.otf"}));
    EXPECT_EQ(lib.stored("/one.otf").data, (Bytes{9}));
    EXPECT_EQ(lib.stored("/one.otf").migration, 19);

    ASSERT_EQ(lib.removed.notices.size(), 2u);
    for (const auto& notice : lib.removed.notices) {
        EXPECT_TRUE(notice.ids.empty());
        EXPECT_FALSE(notice.inWriteTransaction);
    }
}

TEST(BookmarkRepo, ANestedWriteIsRefusedAndChangesNothing)
{
    LinkedLibrary lib;
    lib.db->write([&] {
        Outcome nested;
        lib.bookmarks.remove({lib.stored("/lib/Fonts/a.otf")}, true, nested.completion());
        EXPECT_TRUE(nested.failedWith(RecursiveWriteError::recursiveWrite));
        Outcome byIds;
        lib.bookmarks.remove(Names{"id:/lib/Fonts/a.otf"}, true, byIds.completion());
        EXPECT_TRUE(byIds.failedWith(Database::DatabaseError::recursiveWrite));
    });
    EXPECT_EQ(lib.fontIDs(), (Names{"a", "b1", "b2", "c", "own"}));
    EXPECT_TRUE(lib.removed.notices.empty());
}

TEST(BookmarkRepo, RemovingAFileTakesItsFontsAndKeepsTheirUserData)
{
    struct Case {
        bool markMissing;
        Names missing; // font keys of the missing-font records
    };
    for (const auto& c : {Case{true, {"A-Regular/0", "C-Regular/0"}}, Case{false, {}}}) {
        LinkedLibrary lib;
        Outcome outcome;
        lib.bookmarks.remove({lib.stored("/lib/Fonts/a.otf"), lib.stored("/lib/Fonts/Sub/c.otf")}, c.markMissing,
                             outcome.completion());
        EXPECT_TRUE(outcome.succeeded());
        EXPECT_EQ(lib.fontIDs(), (Names{"b1", "b2", "own"}));
        EXPECT_EQ(lib.familyNames(), (Names{"B"})); // "A" and the custom "Custom" lost their last faces
        Names missing;
        for (const auto& record : lib.db->objects<ManagedMissing>())
            missing.push_back(record.name);
        EXPECT_EQ(missing, c.missing);

        ASSERT_EQ(lib.removed.notices.size(), 1u);
        const auto& notice = lib.removed.notices[0];
        EXPECT_EQ(notice.ids, (Names{"a", "c"}));
        EXPECT_FALSE(notice.inWriteTransaction);
        EXPECT_EQ(notice.stillStored, 0);
    }
}

TEST(BookmarkRepo, RemovingALinkedFolderTakesItsFontsBookmarksAndOrphanedFamilies)
{
    LinkedLibrary lib;
    // The way a location goes: its folder's bookmark and every file bookmark below it.
    Names ids;
    for (const auto& bm : lib.bookmarks.bookmarksUnder("/lib/Fonts/")->objects())
        ids.push_back(bm.id);
    ids.push_back(lib.stored("/lib/Fonts").id);
    Outcome outcome;
    lib.bookmarks.remove(ids, true, outcome.completion());
    EXPECT_TRUE(outcome.succeeded());

    EXPECT_EQ(lib.fontIDs(), (Names{"own"}));
    EXPECT_EQ(lib.storedPaths(), (Names{"/own.otf"}));
    EXPECT_EQ(lib.familyNames(), (Names{"B"}));
    EXPECT_EQ(lib.db->count<ManagedDirectory>(), 0);
    EXPECT_EQ(lib.allTagNames(), (Names{"Mine"}));
    ASSERT_EQ(lib.removed.notices.size(), 1u);
    EXPECT_EQ(lib.removed.notices[0].ids, (Names{"a", "b1", "b2", "c"}));
    EXPECT_FALSE(lib.removed.notices[0].inWriteTransaction);
    EXPECT_EQ(lib.removed.notices[0].stillStored, 0);
}

TEST(BookmarkRepo, RemovingOnlyAFolderBookmarkUnlinksTheFolderAndKeepsItsFiles)
{
    LinkedLibrary lib;
    Outcome outcome;
    lib.bookmarks.remove({lib.stored("/lib/Fonts")}, false, outcome.completion());
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(lib.db->count<ManagedDirectory>(), 0);
    EXPECT_EQ(lib.allTagNames(), (Names{"Mine"}));
    EXPECT_EQ(lib.fontIDs(), (Names{"a", "b1", "b2", "c", "own"}));
    EXPECT_EQ(lib.tagsOf("c"), (Names{"Mine"}));
    ASSERT_EQ(lib.removed.notices.size(), 1u);
    EXPECT_TRUE(lib.removed.notices[0].ids.empty());
}

TEST(BookmarkRepo, RemovingNoIdsStillCleansUpOrphans)
{
    LinkedLibrary lib;
    lib.db->write([&] { lib.db->modify<ManagedFont>(lib.db->objectForPrimaryKey<ManagedFont>("own")->key,
                                                    [](ManagedFont& f) { f.bookmark = {}; }); });
    Outcome outcome;
    lib.bookmarks.remove(Names{}, false, outcome.completion());
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(lib.fontIDs(), (Names{"a", "b1", "b2", "c"}));
    ASSERT_EQ(lib.removed.notices.size(), 1u);
    EXPECT_EQ(lib.removed.notices[0].ids, (Names{"own"}));
}

TEST(BookmarkRepo, AFailedWriteRollsBackAndAnnouncesNothing)
{
    struct FailingRelations : BookmarkRelationManager {
        void renewFolderTags(const std::vector<ManagedBookmark>&, const std::shared_ptr<Database>&) override
        {
            throw std::runtime_error("disk full");
        }
    };
    LinkedLibrary lib;
    BookmarkRepo failing(std::make_shared<FailingRelations>(), lib.db->configuration());
    Outcome outcome;
    failing.save({{lib.stored("/own.otf"), "/moved.otf", {}}}, {lib.stored("/lib/Fonts/a.otf")}, true,
                 outcome.completion());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.error);
    EXPECT_EQ(lib.fontIDs(), (Names{"a", "b1", "b2", "c", "own"}));
    EXPECT_EQ(lib.familyNames(), (Names{"A", "B", "Custom"}));
    EXPECT_TRUE(lib.db->objects<ManagedMissing>().empty());
    EXPECT_TRUE(lib.removed.notices.empty());
}

TEST(BookmarkRepo, RelocatedFilesTakeTheFolderTagsOfTheirNewPlace)
{
    LinkedLibrary lib;
    lib.folder("/lib/Fonts/Sub", "/lib/Fonts/Sub");
    lib.folder("/lib/Fonts/Sub/Deep", "//lib/Fonts/Sub/Deep");
    struct Case {
        const char* file;
        const char* font;
        std::string newPath;
        Names tags;
    };
    const Case cases[] = {
        {"/own.otf", "own", "/lib/Fonts/Sub/Deep/own.otf", {"/lib/Fonts", "/lib/Fonts/Sub", "//lib/Fonts/Sub/Deep"}},
        {"/lib/Fonts/Sub/c.otf", "c", "/elsewhere/c.otf", {"Mine"}},
        {"/lib/Fonts/b.ttc", "b2", "/lib/Fonts/Sub/b.ttc", {"/lib/Fonts", "/lib/Fonts/Sub"}},
    };
    for (const auto& c : cases) {
        Outcome outcome;
        lib.bookmarks.save({{lib.stored(c.file), c.newPath, {7}}}, {}, false, outcome.completion());
        EXPECT_TRUE(outcome.succeeded()) << c.file;
        EXPECT_EQ(lib.tagsOf(c.font), c.tags) << c.file;
        EXPECT_EQ(lib.stored(c.newPath).data, (Bytes{7})) << c.file;
    }
    EXPECT_EQ(lib.tagsOf("b1"), (Names{"/lib/Fonts", "/lib/Fonts/Sub"}));
}

TEST(BookmarkRepo, RelocatedFoldersRenameTheirTagsUnlessDoubleSlashed)
{
    LinkedLibrary lib;
    lib.folder("/keep", "//keep");
    Outcome outcome;
    lib.bookmarks.save({{lib.stored("/lib/Fonts"), "/new/Fonts", {}}, {lib.stored("/keep"), "/kept", {}}}, {}, false,
                       outcome.completion());
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(lib.allTagNames(), (Names{"//keep", "/new/Fonts", "Mine"}));
    EXPECT_EQ(lib.tagsOf("a"), (Names{"/new/Fonts"}));
    EXPECT_EQ(DirRepo(lib.db).directory(fs::path("/kept"))->tag, lib.tag("//keep").key);
}

TEST(BookmarkRepo, AnUpdateOfARecordRemovedInTheSameWriteIsSkipped)
{
    LinkedLibrary lib;
    const ManagedBookmark a = lib.stored("/lib/Fonts/a.otf");
    Outcome outcome;
    lib.bookmarks.save({{a, "/moved/a.otf", {}}, {lib.stored("/own.otf"), "/moved/own.otf", {}}}, {a}, true,
                       outcome.completion());
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_FALSE(lib.bookmarks.bookmark(fs::path("/moved/a.otf")));
    EXPECT_TRUE(lib.bookmarks.bookmark(fs::path("/moved/own.otf")));
    ASSERT_EQ(lib.removed.notices.size(), 1u);
    EXPECT_EQ(lib.removed.notices[0].ids, (Names{"a"}));
}
