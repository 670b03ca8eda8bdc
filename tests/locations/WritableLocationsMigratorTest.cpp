#include "locations/WritableLocationsMigrator.h"

#include "LocationsTestSupport.h"
#include "ReadOnlyFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::StoreFixture;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

using StoreType = StorableBookmarkType;

class WritableLocationsTest : public ::testing::Test {
protected:
    StoreFixture store;
    fs::path dir = canonicalTempDir("writable-locations");

    fs::path file(const std::string& relative)
    {
        writeFile(dir / relative, "font");
        return dir / relative;
    }
    bool writable(const std::string& id) { return store.record(id)->isWritable; }
};

TEST_F(WritableLocationsTest, WritableFoldersSucceedAndMarkTheLocationsWritable)
{
    fs::create_directories(dir / "Linked");
    store.add(std::vector{
        bookmarkRecord(file("Loose.otf"), StoreType::explicitlyImportedFile, false, "loose"),
        bookmarkRecord(dir / "Linked", StoreType::importedDirectory, false, "linked"),
        bookmarkRecord(file("Linked/Found.otf"), StoreType::implicitlyImportedFile, false, "found")});
    WritableLocationsMigrator migrator(store.repo);
    EXPECT_EQ(migrator.ensureWriteAccess({dir / "Loose.otf", dir / "Linked/Found.otf"}), nullptr);
    EXPECT_TRUE(writable("loose"));
    EXPECT_TRUE(writable("linked"));
    // Files found in a linked folder keep their regular record.
    EXPECT_FALSE(writable("found"));
}

TEST_F(WritableLocationsTest, AReadOnlyFolderFailsNamingItsFilesAndChangesNothing)
{
    fs::create_directories(dir / "Locked");
    const fs::path locked = file("Locked/Sans.otf");
    store.add(std::vector{bookmarkRecord(file("Loose.otf"), StoreType::explicitlyImportedFile, false, "loose")});
    glyphora::testing::ReadOnly readOnly(dir / "Locked");
    ASSERT_TRUE(readOnly.active());

    WritableLocationsMigrator migrator(store.repo);
    const std::exception_ptr failure = migrator.ensureWriteAccess({dir / "Loose.otf", locked});
    ASSERT_NE(failure, nullptr);
    try {
        std::rethrow_exception(failure);
    } catch (const WritableLocationsMigrator::NotWritable& error) {
        EXPECT_THAT(error.paths(), ElementsAre(locked.string()));
    }
    EXPECT_FALSE(writable("loose"));
}

TEST_F(WritableLocationsTest, OnlyLocationsThatMayBeWrittenAreMarked)
{
    fs::create_directories(dir / "A");
    fs::create_directories(dir / "B");
    store.add(std::vector{bookmarkRecord(dir / "A", StoreType::importedDirectory, false, "a"),
                          bookmarkRecord(dir / "B", StoreType::importedDirectory, false, "b")});
    WritableLocationsMigrator migrator(store.repo, [&](const fs::path& folder) { return folder != dir / "B"; });
    EXPECT_EQ(migrator.ensureWriteAccess({}), nullptr);
    EXPECT_TRUE(writable("a"));
    EXPECT_FALSE(writable("b"));
}

// The library's store as on a full disk: it reads, and every save fails.
class StoreThatCannotSave : public BookmarkStoring {
public:
    explicit StoreThatCannotSave(std::shared_ptr<BookmarkStoring> inner) : inner_(std::move(inner)) {}
    std::vector<ManagedBookmark> allBookmarks() override { return inner_->allBookmarks(); }
    std::vector<ManagedBookmark> bookmarks(StorableBookmarkType type) override { return inner_->bookmarks(type); }
    std::optional<ManagedBookmark> bookmark(const fs::path& url) override { return inner_->bookmark(url); }
    std::optional<ManagedBookmark> bookmark(Link<ManagedBookmark> link) override { return inner_->bookmark(link); }
    ManagedBookmark makeBookmark(const fs::path& url, const Bytes& data, StorableBookmarkType type, BookmarkScope scope,
                                 const std::optional<std::string>& id) override
    {
        return inner_->makeBookmark(url, data, type, scope, id);
    }
    void save(const std::vector<ManagedBookmark>&, const Completion& completion) override { fail(completion); }
    void remove(const std::vector<std::string>&, bool, const Completion& completion) override { fail(completion); }
    void remove(const std::vector<ManagedBookmark>&, bool, const Completion& completion) override { fail(completion); }
    void save(const std::vector<BookmarkUpdate>&, const std::vector<ManagedBookmark>&, bool,
              const Completion& completion) override
    {
        fail(completion);
    }

private:
    static void fail(const Completion& completion)
    {
        completion(std::make_exception_ptr(std::runtime_error("database or disk is full")));
    }
    std::shared_ptr<BookmarkStoring> inner_;
};

TEST_F(WritableLocationsTest, AStoreThatCannotSaveTheMarksFailsTheWholeRequest)
{
    // Before anything moves to the Trash the locations must be marked writable;
    // when that write fails, the request fails with the store's error, so the
    // caller moves nothing.
    store.add(std::vector{bookmarkRecord(file("Loose.otf"), StoreType::explicitlyImportedFile, false, "loose")});
    WritableLocationsMigrator migrator(std::make_shared<StoreThatCannotSave>(store.repo));
    const std::exception_ptr failure = migrator.ensureWriteAccess({dir / "Loose.otf"});
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(errorDescription(failure), "database or disk is full");
    EXPECT_FALSE(writable("loose"));
}

TEST(WritableLocations, CommonFolderOfTheLocations)
{
    using Paths = std::vector<fs::path>;
    struct Case {
        Paths urls;
        std::optional<fs::path> folder;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{"/home/me/Fonts/"}, "/home/me/Fonts"},
        {{"/home/me/Fonts/Sans.otf"}, "/home/me/Fonts"},
        {{"/home/me/A/Sans.otf", "/home/me/B/Serif.otf"}, "/home/me"},
        {{"/home/me/A/Sans.otf", "/home/you/B/Serif.otf"}, "/"},
        {{"/home/me/A.otf", "/home/meg/A.otf"}, "/"},
        {{"/media/me/Disk/A.otf", "/media/me/Disk/B/C.otf"}, "/media/me/Disk"},
        {{"/run/media/me/Disk/A.otf", "/run/media/me/Disk/B.otf"}, "/run/media/me/Disk"},
        {{"/usr/share/fonts/A.otf", "/usr/share/fonts/B.otf"}, "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WritableLocationsMigrator::commonFolder(c.urls), c.folder) << ::testing::PrintToString(c.urls);
}

} // namespace
