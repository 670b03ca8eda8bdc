#pragma once
// A temporary library that is the default store while a test runs, with
// linked folders whose files are stored as fonts carrying the folder's tag.

#include "TestEnvironment.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace glyphora::testing {

namespace fs = std::filesystem;

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = DatabaseConfiguration::defaultConfiguration();
        root = fs::canonical(testing::makeTempDir("relocate"));
        configuration.file = root / "library.db";
        DatabaseConfiguration::setDefaultConfiguration(configuration);
        db = Database::open(configuration);
        store = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>(), configuration);
    }
    void TearDown() override { DatabaseConfiguration::setDefaultConfiguration(previous); }

    // Links the folder with the tag "//" + path and stores one font per file
    // name (two faces for names listed twice), all carrying the folder's tag.
    ManagedDirectory link(const fs::path& folder, const std::vector<std::string>& files,
                          const std::string& tagName = {})
    {
        fs::create_directories(folder);
        auto bookmark = store->makeBookmark(
            folder, FileBookmark::create(folder, creationOptions(BookmarkScope::secureWritable)),
            StorableBookmarkType::importedDirectory, BookmarkScope::secureWritable);
        const std::string name = tagName.empty() ? "//" + folder.string().substr(1) : tagName;
        DirRepo repo(db);
        auto stored = repo.store({{SanitizedTag(name, false), bookmark, DirectoryOptions::defaultOptions}});
        EXPECT_FALSE(stored.stored.empty());
        const ManagedDirectory directory = stored.stored.front().second;
        db->write([&] {
            std::map<std::string, ObjectKey> fileBookmarks;
            for (const auto& file : files) {
                const fs::path path = folder / file;
                if (!fileBookmarks.count(file)) {
                    testing::writeFile(path, "font " + file);
                    auto record = store->makeBookmark(
                        path, FileBookmark::create(path, creationOptions(BookmarkScope::regular)),
                        StorableBookmarkType::implicitlyImportedFile, BookmarkScope::regular);
                    db->add(record);
                    fileBookmarks[file] = record.key;
                }
                ManagedFont font;
                font.id = file + "-" + std::to_string(nextFont++);
                font.name = font.id;
                font.bookmark = fileBookmarks[file];
                db->add(font);
                db->setList(ManagedFont::tags, font.key, {*directory.tag});
            }
        });
        return directory;
    }

    std::set<std::string> paths()
    {
        std::set<std::string> found;
        for (const auto& bookmark : store->allBookmarks())
            found.insert(bookmark.path);
        return found;
    }

    DatabaseConfiguration previous;
    DatabaseConfiguration configuration;
    fs::path root;
    std::shared_ptr<Database> db;
    std::shared_ptr<BookmarkRepo> store;
    int nextFont = 0;
};

} // namespace glyphora::testing
