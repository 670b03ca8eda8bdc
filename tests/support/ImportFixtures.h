#pragma once
// Shared pieces of the import tests and others: a temporary library that is the default
// store while it lives, linked folders in it, fixture fonts copied into
// scratch folders, and a progression that counts.

#include "TestEnvironment.h"
#include "import/FaceLoader.h"
#include "import/ImportProgression.h"
#include "import/ImportTag.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/ManagedVarAxis.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace glyphora::testing {

// Bookmarks record canonical paths; the temporary folder may sit behind a link.
inline std::filesystem::path scratchFolder(const std::string& prefix)
{
    return std::filesystem::canonical(makeTempDir(prefix));
}

// Copies tests/fixtures/fonts/<name> to folder/<as> (the same name by default).
inline std::filesystem::path copyFont(const std::string& name, const std::filesystem::path& folder,
                                      const std::string& as = {})
{
    std::filesystem::create_directories(folder);
    auto target = folder / (as.empty() ? name : as);
    std::filesystem::copy_file(fixture("fonts/" + name), target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

// The fonts' PostScript names, sorted.
inline std::vector<std::string> names(const std::vector<ManagedFont>& fonts)
{
    std::vector<std::string> names;
    for (const auto& font : fonts)
        names.push_back(font.name);
    std::ranges::sort(names);
    return names;
}

inline std::set<std::string> nameSet(const std::vector<ManagedFont>& fonts)
{
    std::set<std::string> names;
    for (const auto& font : fonts)
        names.insert(font.name);
    return names;
}

// A fresh library file that is the process's default store until destroyed.
class TestLibrary {
public:
    TestLibrary() : previous_(DatabaseConfiguration::defaultConfiguration())
    {
        DatabaseConfiguration configuration;
        configuration.file = scratchFolder("library") / "library.db";
        configuration.busyTimeout = std::chrono::milliseconds(200);
        configuration_ = configuration;
        DatabaseConfiguration::setDefaultConfiguration(configuration);
    }
    ~TestLibrary() { DatabaseConfiguration::setDefaultConfiguration(previous_); }

    const DatabaseConfiguration& configuration() const { return configuration_; }
    std::shared_ptr<Database> db() { return Database::open(configuration_); }

    // Links the folder as a location, with its tag "//" + path.
    ManagedDirectory link(const std::filesystem::path& folder, DirectoryOptions options = DirectoryOptions::defaultOptions)
    {
        BookmarkRepo bookmarks(std::make_shared<BookmarkRelationManager>(), configuration_);
        auto bookmark = bookmarks.makeBookmark(
            folder, FileBookmark::create(folder, creationOptions(BookmarkScope::secureWritable)),
            StorableBookmarkType::importedDirectory, BookmarkScope::secureWritable);
        DirRepo repo(db());
        auto result = repo.store({{SanitizedTag(ImportTag::directory(folder.string()), false), bookmark, options}});
        if (result.stored.empty())
            throw std::runtime_error("could not link " + folder.string());
        return result.stored.front().second;
    }

    std::vector<ManagedFont> fonts() { return db()->objects<ManagedFont>(); }
    std::set<std::string> fontNames() { return nameSet(fonts()); }
    std::set<std::string> familyNames()
    {
        std::set<std::string> names;
        for (const auto& family : db()->objects<ManagedFamily>())
            names.insert(family.name);
        return names;
    }
    // The names of the tags the font of this PostScript name carries.
    std::set<std::string> tagsOf(const std::string& postScriptName)
    {
        std::set<std::string> names;
        auto db = this->db();
        for (const auto& font : db->objects<ManagedFont>())
            if (font.name == postScriptName)
                for (const auto& tag : db->listObjects(ManagedFont::tags, font.key))
                    names.insert(tag.name);
        return names;
    }
    // The PostScript names of the fonts carrying the tag.
    std::multiset<std::string> fontsTagged(const std::string& tagName)
    {
        std::multiset<std::string> names;
        auto db = this->db();
        for (const auto& tag : db->objects<ManagedTag>())
            if (tag.name == tagName)
                for (const auto& font : db->backLinks(ManagedTag::fonts, tag.key))
                    names.insert(font.name);
        return names;
    }
    std::vector<ManagedBookmark> bookmarks()
    {
        return BookmarkRepo(std::make_shared<BookmarkRelationManager>(), configuration_).allBookmarks();
    }
    std::optional<ManagedBookmark> bookmark(const std::filesystem::path& path)
    {
        return BookmarkRepo(std::make_shared<BookmarkRelationManager>(), configuration_).bookmark(path);
    }

private:
    DatabaseConfiguration previous_;
    DatabaseConfiguration configuration_;
};

class CountingProgression final : public ImportProgression {
public:
    void setTotal(std::int64_t total) override { total_ = total; }
    void increment() override { ++done_; }
    std::int64_t total() const { return total_; }
    std::int64_t done() const { return done_; }

private:
    std::atomic<std::int64_t> total_{-1};
    std::atomic<std::int64_t> done_{0};
};

// Reads files as the importer does, then edits their faces as the test asks
// (hidden faces, clashing ids, missing names).
class EditingLoader final : public FaceLoader {
public:
    std::function<void(std::vector<Item>&)> edit;
    std::vector<Item> createFontItems(const std::filesystem::path& url, const std::vector<ManagedFont>* stored,
                                      std::vector<Failure>* failures) const override
    {
        auto items = FaceLoader::createFontItems(url, stored, failures);
        if (edit)
            edit(items);
        return items;
    }
};

inline std::vector<std::string> fileNames(const std::vector<std::filesystem::path>& paths)
{
    std::vector<std::string> names;
    for (const auto& path : paths)
        names.push_back(path.filename().string());
    std::ranges::sort(names);
    return names;
}

} // namespace glyphora::testing
