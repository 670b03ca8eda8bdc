// The data migration with the program's own outside steps, over a scratch
// library made the default store: an early library's bookmarks are made
// again, the scripts folder is the program's, the remote catalogue's folder
// takes its fixed tag, and the text layouts named like a built-in one without
// its underscore take the built-in name.

#include "LocationsTestSupport.h"
#include "ScratchPreferences.h"
#include "app/StorageServices.h"
#include "base/paths/Paths.h"
#include "remote/RemoteManager.h"
#include "storage/migrations/DataMigrator.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedTag.h"

#include <gtest/gtest.h>

#include <fstream>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

struct NoWork final : ProgressUpdatable {
    void increment() override {}
};

class DataMigrationOutsideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = DatabaseConfiguration::defaultConfiguration();
        DatabaseConfiguration::setDefaultConfiguration(store.configuration);
    }
    void TearDown() override { DatabaseConfiguration::setDefaultConfiguration(previous); }

    DatabaseConfiguration previous;
    testing::StoreFixture store;
};

TEST_F(DataMigrationOutsideTest, AnEarlyLibraryIsBroughtToTheCurrentVersionWithItsBookmarksAndLayouts)
{
    // A linked folder holding a font file that the early version recorded as
    // imported on its own.
    const fs::path folder = testing::canonicalTempDir("early") / "Fonts";
    fs::create_directories(folder);
    std::ofstream(folder / "A.otf") << "font bytes";
    auto folderRecord =
        store.add(testing::bookmarkRecord(folder, StorableBookmarkType::importedDirectory, false, "folder"));
    ManagedTag tag("//" + folder.string().substr(1), false, {});
    store.db->write([&] {
        store.db->add(tag);
        ManagedDirectory directory(folderRecord.key, tag.key, DirectoryOptions::defaultOptions);
        store.db->add(directory);
    });
    auto file =
        store.add(testing::bookmarkRecord(folder / "A.otf", StorableBookmarkType::explicitlyImportedFile, false, "a"));
    store.addFont("a-face", file.key);

    // The remote catalogue's folder, linked and tagged by its path as an
    // early version did.
    const fs::path remote = RemoteManager::remoteStorageDirectory();
    fs::create_directories(remote);
    auto remoteRecord = store.add(testing::bookmarkRecord(remote, StorableBookmarkType::importedDirectory, false, "remote"));
    ManagedTag remoteTag(remote.string(), false, {});
    store.db->write([&] {
        store.db->add(remoteTag);
        ManagedDirectory directory(remoteRecord.key, remoteTag.key, DirectoryOptions::defaultOptions);
        store.db->add(directory);
    });

    // A customised built-in layout under its early name, and one of the user's own.
    const fs::path layouts = paths::applicationSupport() / "layouts";
    fs::create_directories(layouts);
    std::ofstream(layouts / "glQuote.txt") << "quoted";
    std::ofstream(layouts / "Mine.txt") << "mine";

    auto defaults = testing::scratchDefaults("prefs");
    defaults->set(DataMigrator::versionKey, std::int64_t{1});
    const DataMigrator::Outside outside = dataMigrationOutside();
    EXPECT_EQ(outside.scriptsFolder, std::optional<fs::path>(paths::scripts()));
    DataMigrator migrator(defaults, 1515, outside);
    NoWork progression;
    migrator.migrate(progression);

    EXPECT_EQ(store.db->storedNumber(DataMigrator::libraryVersionName), 19);
    const auto folderAfter = store.record("folder");
    ASSERT_TRUE(folderAfter);
    EXPECT_EQ(folderAfter->storableType(), StorableBookmarkType::importedDirectory);
    EXPECT_TRUE(folderAfter->isWritable);
    const auto fileAfter = store.record("a");
    ASSERT_TRUE(fileAfter);
    EXPECT_EQ(fileAfter->storableType(), StorableBookmarkType::implicitlyImportedFile);
    store.db->refresh();
    EXPECT_TRUE(store.db->objectForPrimaryKey<ManagedFont>("a-face"));

    // The remote folder's tag took its fixed name.
    const auto renamed = store.db->object<ManagedTag>(remoteTag.key);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, "//Google");

    EXPECT_TRUE(fs::exists(layouts / "_glQuote.txt"));
    EXPECT_FALSE(fs::exists(layouts / "glQuote.txt"));
    EXPECT_TRUE(fs::exists(layouts / "Mine.txt"));
}

} // namespace
} // namespace glyphora
