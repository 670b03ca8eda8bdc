#include "fileops/DirStorage.h"

#include "foundation/NilError.h"
#include "storage/Database.h"
#include "storage/ManagedTag.h"

#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::StoreFixture;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

using Type = StorableBookmarkType;
using Resource = Bookmarker::ResolvedResource;

struct SpyDirAccessor : DirAccesssing {
    std::vector<std::map<fs::path, Resource>> renewals;
    void refresh() override {}
    void didRenew(const std::map<fs::path, Resource>& directories) override { renewals.push_back(directories); }
};

class DirStorageTest : public ::testing::Test {
protected:
    AccessFixture access;
    StoreFixture store;
    std::shared_ptr<SpyDirAccessor> spy = std::make_shared<SpyDirAccessor>();
    std::shared_ptr<DirRepo> dirs = std::make_shared<DirRepo>(store.db);
    fs::path dir = canonicalTempDir("dir-storage");

    BookmarkManager manager() { return BookmarkManager(access.bookmarker(), store.repo, spy, true); }
    DirRepo::StoreResult storeLocations(const std::vector<DirStorage::DirCandidate>& candidates)
    {
        return DirStorage::storeLocations(candidates, manager(), [&] { return DirStorage(dirs, manager()); });
    }
    std::string tagName(const ManagedDirectory& folder) { return store.db->object(folder.tag)->name; }
    ManagedBookmark bookmarkOf(const ManagedDirectory& folder) { return *store.db->object(folder.bookmark); }
};

// A folder to link with the standard options and no name.
DirStorage::DirCandidate folder(const fs::path& url) { return {url, DirectoryOptions::defaultOptions, std::nullopt}; }

std::vector<fs::path> urls(const DirRepo::StoreResult& result)
{
    std::vector<fs::path> list;
    for (const auto& [url, folder] : result.stored)
        list.push_back(url);
    return list;
}

} // namespace

TEST_F(DirStorageTest, ChosenFoldersAreStoredWithTheirBookmarksAndReachedThroughFolderAccess)
{
    fs::create_directories(dir / "Fonts");
    fs::create_directories(dir / "Downloads/Google");
    writeFile(dir / "Fonts/Sans.otf", "OTTO");
    const DirectoryOptions onlyRecursive(true, false, false);

    auto result = storeLocations({{dir / "Fonts", onlyRecursive, std::nullopt},
                                  {dir / "Downloads/Google", DirectoryOptions::defaultOptions, "Google"}});
    ASSERT_THAT(result.failed, IsEmpty());
    EXPECT_THAT(urls(result), ElementsAre(dir / "Fonts/", dir / "Downloads/Google/"));

    const ManagedDirectory fonts = result.stored[0].second;
    EXPECT_EQ(tagName(fonts), "/" + (dir / "Fonts").string());
    EXPECT_EQ(tagName(result.stored[1].second), "//Google");
    EXPECT_FALSE(store.db->object(fonts.tag)->isOwnedByUser);
    EXPECT_TRUE(fonts.isRecursive);
    EXPECT_FALSE(fonts.skipsHidden);
    const ManagedBookmark bookmark = bookmarkOf(fonts);
    EXPECT_EQ(bookmark.path, (dir / "Fonts").string());
    EXPECT_EQ(bookmark.storableType(), Type::importedDirectory);
    EXPECT_EQ(bookmark.scope(), BookmarkScope::secureWritable);

    // Reached through folder access, also after it moved.
    fs::rename(dir / "Fonts", dir / "Fonts Moved");
    const auto listed = manager().withDirectoryAccess(bookmark, [&](const Bookmarker::ResolvedResource& resource) {
        const fs::path& url = resource.url;
        EXPECT_EQ(access.accessor->holderCount(url), 1);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(url))
            names.push_back(entry.path().filename().string());
        return names;
    });
    EXPECT_THAT(listed, ElementsAre("Sans.otf"));
    EXPECT_EQ(access.accessor->accessedCount(), 0u);
}

TEST_F(DirStorageTest, AFolderNoBookmarkCanBeMadeForFailsAlone)
{
    fs::create_directories(dir / "Here");
    auto result = storeLocations({folder(dir / "Not Here"), folder(dir / "Here")});
    EXPECT_THAT(urls(result), ElementsAre(dir / "Here/"));
    ASSERT_THAT(result.failed, SizeIs(1));
    EXPECT_EQ(result.failed[0].first, dir / "Not Here");
    try {
        std::rethrow_exception(result.failed[0].second);
    } catch (const Error<BookmarkCreator::CreationError>& error) {
        EXPECT_EQ(error.code, BookmarkCreator::CreationError::fileDoesntExist);
    }
}

TEST_F(DirStorageTest, LinkedFoldersThatMovedAreRenewedBeforeNewOnesAreStored)
{
    fs::create_directories(dir / "Linked");
    fs::create_directories(dir / "Unplugged");
    store.add(bookmarkRecord(dir / "Linked", Type::importedDirectory, true, "linked"));
    store.add(bookmarkRecord(dir / "Unplugged", Type::importedDirectory, true, "unplugged"));
    fs::rename(dir / "Linked", dir / "Linked Moved");
    fs::remove_all(dir / "Unplugged");

    auto result = storeLocations({});
    EXPECT_THAT(result.stored, IsEmpty());
    EXPECT_THAT(result.failed, IsEmpty());
    EXPECT_EQ(store.record("linked")->path, (dir / "Linked Moved").string());
    EXPECT_EQ(store.record("unplugged")->path, (dir / "Unplugged").string()) << "missing ones stay";
    // Its access moves with it.
    ASSERT_THAT(spy->renewals, SizeIs(1));
    EXPECT_THAT(spy->renewals[0],
                ElementsAre(std::pair(dir / "Linked/", Resource{dir / "Linked Moved", BookmarkScope::secureWritable})));
}

TEST_F(DirStorageTest, AFolderReachedThroughALinkIsStoredUnderItsOwnPath)
{
    fs::create_directories(dir / "Real");
    fs::create_directory_symlink(dir / "Real", dir / "Shortcut");
    auto result = storeLocations({folder(dir / "Shortcut")});
    ASSERT_THAT(result.stored, SizeIs(1));
    EXPECT_EQ(bookmarkOf(result.stored[0].second).path, (dir / "Real").string());
    EXPECT_EQ(tagName(result.stored[0].second), "/" + (dir / "Real").string());
    // Linked again by its own path: the same folder, not a second one.
    auto again = storeLocations({folder(dir / "Real")});
    ASSERT_THAT(again.stored, SizeIs(1));
    EXPECT_EQ(again.stored[0].second.key, result.stored[0].second.key);
    EXPECT_EQ(store.db->count<ManagedDirectory>(), 1);
}

TEST_F(DirStorageTest, AStoreThatCannotBeOpenedFailsEveryCandidate)
{
    fs::create_directories(dir / "A");
    fs::create_directories(dir / "B");
    DatabaseConfiguration unreadable;
    unreadable.file = dir / "no such folder" / "library.sqlite";
    auto broken = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>(), unreadable);

    auto unreadableLinks = DirStorage::storeLocations({folder(dir / "A"), folder(dir / "B")},
                                                      BookmarkManager(access.bookmarker(), broken, nullptr, true),
                                                      [&] { return DirStorage(dirs, manager()); });
    EXPECT_THAT(unreadableLinks.stored, IsEmpty());
    EXPECT_THAT(unreadableLinks.failed, SizeIs(2));

    auto unopenable = DirStorage::storeLocations({folder(dir / "A"), folder(dir / "B")}, manager(),
                                                 []() -> DirStorage { throw std::runtime_error("store unreadable"); });
    EXPECT_THAT(unopenable.stored, IsEmpty());
    ASSERT_THAT(unopenable.failed, SizeIs(2));
    EXPECT_EQ(unopenable.failed[1].first, dir / "B");
    EXPECT_EQ(errorDescription(unopenable.failed[1].second), "store unreadable");
    EXPECT_EQ(store.db->count<ManagedDirectory>(), 0);
}

TEST_F(DirStorageTest, GetFirstGivesTheFirstStoredFolderOrTheFirstFailure)
{
    fs::create_directories(dir / "A");
    auto stored = storeLocations({folder(dir / "A")});
    EXPECT_EQ(DirStorage::getFirst(stored).first, stored.stored[0].first);
    EXPECT_EQ(DirStorage::getFirst(stored).second.key, stored.stored[0].second.key);

    // The second candidate failed: its error, although the first was stored.
    auto mixed = storeLocations({folder(dir / "A"), folder(dir / "missing")});
    ASSERT_THAT(mixed.stored, SizeIs(1));
    ASSERT_THAT(mixed.failed, SizeIs(1));
    try {
        DirStorage::getFirst(mixed);
        ADD_FAILURE() << "no error";
    } catch (...) {
        EXPECT_EQ(errorDescription(std::current_exception()), errorDescription(mixed.failed[0].second));
    }

    try {
        DirStorage::getFirst({});
        ADD_FAILURE() << "no error";
    } catch (const NilError& error) {
        EXPECT_EQ(error.function(), "getFirst()");
        EXPECT_THAT(error.file(), ::testing::EndsWith("DirStorage.cpp"));
    }
}
