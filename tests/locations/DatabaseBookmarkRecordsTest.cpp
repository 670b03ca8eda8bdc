#include "locations/DatabaseBookmarkRecords.h"

#include "storage/Database.h"

#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using glyphora::testing::makeTempDir;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> ids(const std::vector<ManagedBookmark>& records)
{
    std::vector<std::string> list;
    for (const auto& record : records)
        list.push_back(record.id);
    return list;
}

} // namespace

TEST(DatabaseBookmarkRecords, ReadsRecordsByKindAndTheRecordOfAFont)
{
    DatabaseConfiguration configuration;
    configuration.file = makeTempDir("records") / "library.sqlite";
    auto database = Database::open(configuration);

    auto record = [](const char* id, bool isDirectory, bool isImported, bool isExplicit) {
        ManagedBookmark bookmark;
        bookmark.id = id;
        bookmark.path = std::string("/fonts/") + id;
        bookmark.isDirectory = isDirectory;
        bookmark.isImported = isImported;
        bookmark.isExplicit = isExplicit;
        return bookmark;
    };
    std::vector<ManagedBookmark> stored = {
        record("linked", true, true, true),    record("scripts", true, false, true),
        record("found", false, true, false),   record("chosen", false, true, true),
        record("neither", true, true, false),  record("unimported", false, false, true),
    };
    ManagedFont withBookmark, withoutBookmark, orphaned;
    withBookmark.id = "f1";
    withoutBookmark.id = "f2";
    orphaned.id = "f3";
    database->write([&] {
        for (auto& bookmark : stored)
            database->add(bookmark);
        withBookmark.bookmark = stored[2].key;
        orphaned.bookmark = stored[3].key;
        database->add(withBookmark);
        database->add(withoutBookmark);
        database->add(orphaned);
    });

    DatabaseBookmarkRecords records(configuration);
    EXPECT_THAT(ids(records.allBookmarks()), ElementsAre("linked", "scripts", "found", "chosen", "neither", "unimported"));
    EXPECT_THAT(ids(records.bookmarks(StorableBookmarkType::importedDirectory)), ElementsAre("linked"));
    EXPECT_THAT(ids(records.bookmarks(StorableBookmarkType::scriptingDirectory)), ElementsAre("scripts"));
    EXPECT_THAT(ids(records.bookmarks(StorableBookmarkType::implicitlyImportedFile)), ElementsAre("found"));
    EXPECT_THAT(ids(records.bookmarks(StorableBookmarkType::explicitlyImportedFile)), ElementsAre("chosen"));
    // Every record a kind selects has that kind.
    for (auto type : {StorableBookmarkType::importedDirectory, StorableBookmarkType::scriptingDirectory,
                      StorableBookmarkType::implicitlyImportedFile, StorableBookmarkType::explicitlyImportedFile})
        for (const auto& bookmark : records.bookmarks(type))
            EXPECT_EQ(bookmark.storableType(), type);

    EXPECT_EQ(records.bookmark(withBookmark)->id, "found");
    EXPECT_FALSE(records.bookmark(withoutBookmark));
    database->write([&] { database->remove<ManagedBookmark>(stored[3].key); });
    EXPECT_FALSE(records.bookmark(orphaned));
}
