// The storage manager with the program's own collaborators on a temporary
// library and real folders: linking and importing two folders, the start-up
// sync after files were added, changed and deleted, relocating a moved
// folder, and removing a location with its fonts.

#include "ImportFixtures.h"
#include "TestEnvironment.h"
#include "app/ProgressRegistry.h"
#include "app/StorageServices.h"
#include "import/ProgressManager.h"
#include "foundation/Preferences.h"
#include "locations/LoadingMessages.h"
#include "locations/LocationRemoval.h"
#include "base/dispatch/MainQueue.h"
#include "base/notify/NotificationCenter.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <gtest/gtest.h>

#include <set>

namespace glyphora {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

template <typename T>
void settle(const Promise<T>& promise)
{
    ASSERT_TRUE(drainMainQueue([&] { return promise.isSettled(); }, 20000ms));
    if (promise.isRejected()) {
        try {
            std::rethrow_exception(promise.error());
        } catch (const std::exception& error) {
            FAIL() << "job failed: " << error.what();
        }
    }
}

class StorageManagerLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = DatabaseConfiguration::defaultConfiguration();
        root = fs::canonical(testing::makeTempDir("storage-library"));
        DatabaseConfiguration configuration;
        configuration.file = root / "library.db";
        DatabaseConfiguration::setDefaultConfiguration(configuration);
        Preferences& preferences = Preferences::shared();
        preferences.set(false, Preferences::importSystemFonts());
        preferences.set(true, Preferences::hasImportedSystemCollections());
        preferences.set(true, Preferences::importDuplicates());
        preferences.set(true, Preferences::removeMissing());
    }
    void TearDown() override { DatabaseConfiguration::setDefaultConfiguration(previous); }

    std::set<std::string> bookmarkPaths()
    {
        std::set<std::string> paths;
        for (const auto& bookmark : Database::open()->objects<ManagedBookmark>())
            paths.insert(bookmark.path);
        return paths;
    }
    std::set<std::string> fontFiles()
    {
        auto db = Database::open();
        std::set<std::string> files;
        for (const auto& font : db->objects<ManagedFont>())
            if (auto bookmark = db->object(font.bookmark))
                files.insert(fs::path(bookmark->path).filename().string());
        return files;
    }

    DatabaseConfiguration previous;
    fs::path root;
};

TEST_F(StorageManagerLibraryTest, LinkImportSyncRelocateAndRemove)
{
    const fs::path a = root / "A";
    const fs::path b = root / "B";
    testing::copyFont("GlyphoraTest-Regular.ttf", a);
    testing::copyFont("GlyphoraTestCFF-Regular.otf", a);
    testing::copyFont("GlyphoraTestWide-Regular.ttf", b);
    testing::copyFont("GlyphoraTestNames-Regular.ttf", b, "changing.ttf");

    // One manager at a time holds the locations open: the next waits until
    // the last one's queued jobs have let it go.
    std::weak_ptr<StorageManager> last;
    auto released = [&] { return drainMainQueue([&] { return last.expired(); }, 5000ms); };
    std::vector<std::string> tags;
    {
        auto services = makeStorageServices();
        auto progress = std::static_pointer_cast<ProgressRegistry>(services.registry)->manager();
        auto manager = StorageManager::make(services);
        last = manager;
        auto outcome = manager->importDirectories({a, b}, DirectoryOptions::defaultOptions);
        EXPECT_TRUE(outcome.failures.empty());
        tags = outcome.tags;
        ASSERT_EQ(progress->loadingProgress().size(), 1u); // shown from the moment it is queued
        // The record carries the job's own progress, counted from nothing.
        const auto record = progress->loadingProgress().front();
        EXPECT_EQ(record->messages, importLoadingMessages());
        ASSERT_TRUE(record->progression);
        EXPECT_EQ(record->progression->fraction(), 0.0f);
        std::vector<float> heard;
        auto listening = record->progression->observe([&](float fraction) { heard.push_back(fraction); });
        EXPECT_EQ(progress->progress({tags[1]}).size(), 1u);
        ASSERT_EQ(tags.size(), 2u);
        EXPECT_EQ(tags[0], "//" + a.string().substr(1));
        ASSERT_TRUE(outcome.job);
        settle(*outcome.job);
        EXPECT_EQ(outcome.job->value().newFontIds.size(), 4u);
        ASSERT_TRUE(drainMainQueue([&] { return progress->loadingProgress().empty(); }, 5000ms));
        // Every file read was counted against the job's total.
        EXPECT_EQ(record->progression->fraction(), 1.0f);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), 1.0f);
    }
    EXPECT_EQ(fontFiles(), (std::set<std::string>{"GlyphoraTest-Regular.ttf", "GlyphoraTestCFF-Regular.otf",
                                                  "GlyphoraTestWide-Regular.ttf", "changing.ttf"}));

    const auto changedBefore = BookmarkRepo(std::make_shared<BookmarkRelationManager>()).bookmark(b / "changing.ttf");
    ASSERT_TRUE(changedBefore);

    // Between two runs of the program: a file added, one changed, one deleted.
    testing::copyFont("GlyphoraTestGSUB-Regular.ttf", a);
    testing::copyFont("GlyphoraTestAAT-Regular.ttf", b, "changing.ttf");
    fs::remove(a / "GlyphoraTestCFF-Regular.otf");
    ASSERT_TRUE(released());
    {
        auto manager = StorageManager::make(makeStorageServices());
        last = manager;
        auto started = manager->start();
        settle(started);
    }
    const std::set<std::string> synced = fontFiles();
    EXPECT_TRUE(synced.count("GlyphoraTestGSUB-Regular.ttf")) << "the added file";
    EXPECT_TRUE(synced.count("changing.ttf"));
    EXPECT_FALSE(synced.count("GlyphoraTestCFF-Regular.otf")) << "the deleted file's font";
    EXPECT_FALSE(bookmarkPaths().count((a / "GlyphoraTestCFF-Regular.otf").string()));
    // The changed file is known: its bookmark is renewed for the new file in
    // place, and its fonts stay (only files a remote sync fetched anew are read again).
    const auto changedAfter = BookmarkRepo(std::make_shared<BookmarkRelationManager>()).bookmark(b / "changing.ttf");
    ASSERT_TRUE(changedAfter);
    EXPECT_NE(changedAfter->data, changedBefore->data);

    // The folder moves; the location follows it.
    const fs::path moved = root / "A moved";
    fs::rename(a, moved);
    ASSERT_TRUE(released());
    {
        auto manager = StorageManager::make(makeStorageServices());
        last = manager;
        auto relocated = manager->relocate(tags[0], moved);
        settle(relocated);
        // Folder tags named "//" and a path keep their name when the folder moves.
        EXPECT_EQ(relocated.value(), tags[0]);
        ASSERT_TRUE(drainMainQueue([&] { return manager->lastRelocatedImport().has_value(); }, 5000ms));
        settle(*manager->lastRelocatedImport());
    }
    for (const auto& path : bookmarkPaths())
        EXPECT_EQ(path.rfind(a.string() + "/", 0), std::string::npos) << path;
    EXPECT_TRUE(bookmarkPaths().count(moved.string()));
    EXPECT_TRUE(bookmarkPaths().count((moved / "GlyphoraTest-Regular.ttf").string()));

    // Removing location B takes its fonts and bookmarks and announces them.
    std::vector<std::string> announced;
    auto token = NotificationCenter::defaultCenter().addObserver(
        BookmarkRelationManager::didRemovedFonts, nullptr, [&](const Notification& notification) {
            announced = std::get<std::vector<std::string>>(notification.userInfo.at("ids"));
        });
    LocationRemoval removal(DispatchQueue("action-test"), nullptr);
    auto removed = removal.remove({TagRepo::RemovableTag::named(tags[1])}, true);
    settle(removed);
    EXPECT_EQ(removed.value().removedFontIds.size(), 2u);
    EXPECT_EQ(announced, removed.value().removedFontIds);
    for (const auto& path : bookmarkPaths())
        EXPECT_EQ(path.rfind(b.string(), 0), std::string::npos) << path;
    EXPECT_FALSE(fontFiles().count("GlyphoraTestWide-Regular.ttf"));
    EXPECT_TRUE(fs::exists(b / "GlyphoraTestWide-Regular.ttf"));
}

// A damaged library: a folder record whose bookmark is gone has no folder to
// name, so the location's folder is none, not an empty path.
TEST_F(StorageManagerLibraryTest, AFolderRecordWithoutItsBookmarkHasNoFolder)
{
    auto db = Database::open();
    db->write([&] {
        ManagedTag tag("//srv/dangling", false, {});
        db->add(tag);
        ManagedDirectory directory({}, Link<ManagedTag>(tag.key), DirectoryOptions::defaultOptions);
        db->add(directory);
    });
    auto manager = StorageManager::make(makeStorageServices());
    using SourceTag = StorageManager::SourceTag;
    EXPECT_EQ(manager->directoryURL(SourceTag::directory("//srv/dangling")), std::nullopt);
    drainMainQueue([] { return false; }, 100ms);
}

} // namespace
} // namespace glyphora
