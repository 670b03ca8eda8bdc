#include "TagTestSupport.h"
#include "storage/repos/DirFinder.h"
#include "storage/repos/DirRepo.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
using StoreError = DirRepo::StoreError;
namespace fs = std::filesystem;

namespace {

ManagedBookmark folderBookmark(const std::string& path, const std::string& data = "v1", bool writable = false)
{
    ManagedBookmark bm;
    bm.id = "dir:" + path + ":" + data;
    bm.path = path;
    bm.data = Bytes(data.begin(), data.end());
    bm.setStorableType(StorableBookmarkType::importedDirectory);
    bm.setScope(writable ? BookmarkScope::secureWritable : BookmarkScope::secureReadable);
    return bm;
}

DirRepo::StorableDir storable(const std::string& path, const std::string& tag,
                              DirectoryOptions opts = DirectoryOptions::defaultOptions, const std::string& data = "v1")
{
    return {SanitizedTag(tag, false), folderBookmark(path, data), opts};
}

struct DirLibrary : TagLibrary {
    std::shared_ptr<DirRepo> dirs = std::make_shared<DirRepo>(db);

    // The stored URLs, and the failed URLs with their error codes.
    std::pair<Names, std::vector<std::pair<std::string, int>>> store(const std::vector<DirRepo::StorableDir>& input)
    {
        auto result = dirs->store(input);
        Names stored;
        for (const auto& [url, record] : result.stored) {
            stored.push_back(url.string());
            EXPECT_TRUE(db->isValid<ManagedDirectory>(record.key));
        }
        std::vector<std::pair<std::string, int>> failed;
        for (const auto& [url, error] : result.failed) {
            int code = -1;
            try {
                std::rethrow_exception(error);
            } catch (const Error<StoreError>& e) {
                code = static_cast<int>(e.code);
            } catch (...) {
            }
            failed.emplace_back(url.string(), code);
        }
        return {stored, failed};
    }
    std::string tagNameOf(const ManagedDirectory& directory) { return db->object(directory.tag)->name; }
    ManagedBookmark bookmarkOf(const ManagedDirectory& directory) { return *db->object(directory.bookmark); }
};

const int nameExists = static_cast<int>(StoreError::nameExists);

} // namespace

TEST(DirRepo, StoresNewFoldersWithTagsAndOptions)
{
    DirLibrary lib;
    lib.userTags({"Taken"});
    const DirectoryOptions onlyRecursive(true, false, false);
    auto [stored, failed] = lib.store({
        storable("/home/me/Fonts", "//home/me/Fonts", onlyRecursive),
        storable("/home/me/fonts", "//home/me/fonts"),        // another folder: paths differ in case
        storable("/srv/Shared 100%", "//srv/Shared 100%"),
        storable("/srv/again", "//home/me/Fonts"),            // the first one's tag now exists
        storable("/srv/taken", "Taken"),                      // a user tag has the name
    });
    EXPECT_EQ(stored, (Names{"/home/me/Fonts/", "/home/me/fonts/", "/srv/Shared 100%/"}));
    EXPECT_EQ(failed, (std::vector<std::pair<std::string, int>>{{"/srv/again/", nameExists},
                                                                {"/srv/taken/", nameExists}}));

    auto upper = lib.dirs->directory(fs::path("/home/me/Fonts"));
    ASSERT_TRUE(upper);
    EXPECT_EQ(lib.tagNameOf(*upper), "//home/me/Fonts");
    EXPECT_TRUE(upper->isRecursive);
    EXPECT_FALSE(upper->skipsHidden);
    EXPECT_FALSE(upper->skipsPackages);
    EXPECT_FALSE(lib.db->object(upper->tag)->isOwnedByUser);
    EXPECT_EQ(lib.bookmarkOf(*upper).path, "/home/me/Fonts");

    auto lower = lib.dirs->directory(fs::path("/home/me/fonts/"));
    ASSERT_TRUE(lower);
    EXPECT_NE(lower->key, upper->key);
    EXPECT_TRUE(lower->skipsHidden && lower->skipsPackages);
    EXPECT_FALSE(lib.dirs->directory(fs::path("/HOME/me/fonts")));

    auto byTag = lib.dirs->directoryTagNamed("//srv/Shared 100%");
    ASSERT_TRUE(byTag);
    EXPECT_EQ(lib.bookmarkOf(*byTag).path, "/srv/Shared 100%");
    EXPECT_FALSE(lib.dirs->directoryTagNamed("//srv/shared 100%"));
    EXPECT_FALSE(lib.dirs->directoryTagNamed("//srv/Shared _00%"));
    EXPECT_EQ(lib.db->count<ManagedDirectory>(), 3);
}

TEST(DirRepo, StoringALinkedPathAgainRenewsItsBookmarkOnly)
{
    DirLibrary lib;
    lib.store({storable("/Fonts", "//Fonts", DirectoryOptions(false, true, false))});
    auto before = *lib.dirs->directory(fs::path("/Fonts"));

    DirRepo::StorableDir again = storable("/Fonts", "//other name", DirectoryOptions::defaultOptions, "v2");
    again.bm.setScope(BookmarkScope::secureWritable);
    auto [stored, failed] = lib.store({again});
    EXPECT_EQ(stored, (Names{"/Fonts/"}));
    EXPECT_TRUE(failed.empty());

    auto after = *lib.dirs->directory(fs::path("/Fonts"));
    EXPECT_EQ(after.key, before.key);
    EXPECT_EQ(lib.tagNameOf(after), "//Fonts");
    EXPECT_FALSE(after.isRecursive);
    EXPECT_TRUE(after.skipsHidden);
    const ManagedBookmark bm = lib.bookmarkOf(after);
    EXPECT_EQ(bm.data, (Bytes{'v', '2'}));
    EXPECT_TRUE(bm.isWritable);
    EXPECT_EQ(lib.db->count<ManagedBookmark>(), 1);
    EXPECT_FALSE(lib.repo.tag("//other name"));
}

TEST(DirRepo, AnEmptyListOrAFailedWriteStoresNothing)
{
    DirLibrary lib;
    CommitCounter counter;
    auto empty = lib.dirs->store({});
    EXPECT_TRUE(empty.stored.empty() && empty.failed.empty());
    EXPECT_EQ(counter.commits, 0);

    // Inside another write the store cannot open its own: every folder fails.
    lib.db->write([&] {
        auto [stored, failed] = lib.store({storable("/a", "//a"), storable("/b", "//b")});
        EXPECT_TRUE(stored.empty());
        ASSERT_EQ(failed.size(), 2u);
        EXPECT_EQ(failed[1].first, "/b/");
    });
    EXPECT_EQ(lib.db->count<ManagedDirectory>(), 0);
    EXPECT_TRUE(lib.allTagNames().empty());
}

TEST(DirRepo, ListsFoldersInStoreOrderOrByTagName)
{
    DirLibrary lib;
    lib.store({storable("/z", "//z"), storable("/a", "//a")});
    ManagedDirectory untagged(lib.bookmark("m", "/m", StorableBookmarkType::importedDirectory).key, {},
                              DirectoryOptions::defaultOptions);
    lib.db->write([&] { lib.db->add(untagged); });

    auto paths = [&](const std::vector<ManagedDirectory>& dirs) {
        Names found;
        for (const auto& dir : dirs)
            found.push_back(lib.bookmarkOf(dir).path);
        return found;
    };
    EXPECT_EQ(paths(lib.dirs->allDirectories(false)->objects()), (Names{"/z", "/a", "/m"}));
    EXPECT_EQ(paths(lib.dirs->allDirectories(true)->objects()), (Names{"/m", "/a", "/z"}));

    auto notifier = lib.dirs->directoryNotifier();
    ChangeRecorder recorder;
    auto subscription = notifier->subscribe(recorder.callback());
    settle();
    lib.store({storable("/b", "//b")});
    settle();
    EXPECT_EQ(recorder.kinds(), (Names{"initial", "update"}));
    EXPECT_EQ(paths(lib.db->objects<ManagedDirectory>(notifier->collection()->keys())),
              (Names{"/m", "/a", "/b", "/z"}));
}

TEST(DirFinder, FindsTheFoldersAFileLiesBelowByExactPath)
{
    DirLibrary lib;
    lib.store({storable("/Fonts", "//Fonts"), storable("/Fonts/Aa", "//Fonts/Aa"), storable("/fonts/aa", "//fonts/aa"),
               storable("/Fonts/A", "//Fonts/A"), storable("/", "//")});
    DirFinder finder(lib.dirs);
    struct Case {
        std::string path;
        Names tags;
    };
    const Case cases[] = {
        {"/Fonts/Aa/x.otf", {"//Fonts", "//Fonts/Aa", "//"}},
        {"/fonts/aa/x.otf", {"//fonts/aa", "//"}},
        {"/FONTS/AA/x.otf", {"//"}},
        {"/Fonts/A/x.otf", {"//Fonts", "//Fonts/A", "//"}},
        {"/Fonts/Aa", {"//Fonts", "//"}},  // a folder is not inside itself
        {"/Fonts/Aa/", {"//Fonts", "//"}},
        {"/Fontsx/y.otf", {"//"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(finder.tags(fs::path(c.path))), c.tags) << c.path;
}

TEST(DirFinder, ReadsTheFoldersOnceAndSkipsFoldersWithoutBookmarkOrTag)
{
    DirLibrary lib;
    lib.store({storable("/one", "//one"), storable("/two", "//two")});
    DirFinder finder(lib.dirs);
    EXPECT_EQ(finder.cache().size(), 2u);
    lib.store({storable("/three", "//three")});
    EXPECT_TRUE(finder.tags(fs::path("/three/x.otf")).empty());
    EXPECT_EQ(namesOf(DirFinder(lib.dirs).tags(fs::path("/three/x.otf"))), (Names{"//three"}));

    lib.db->write([&] {
        lib.db->remove<ManagedTag>(lib.tag("//one").key);
        lib.db->remove<ManagedBookmark>(*lib.dirs->directory(fs::path("/two"))->bookmark);
    });
    DirFinder fresh(lib.dirs);
    ASSERT_EQ(fresh.cache().size(), 1u);
    EXPECT_EQ(fresh.cache()[0].pathPrefix, "/three/");
}
