#pragma once
// Shared pieces of the location tests: canonical scratch folders, bookmark
// records of real files, a file-access backend that records its calls, and
// the lines the program logger writes while a capture lives.

#include "LogFileCapture.h"
#include "ScratchStore.h"
#include "TestEnvironment.h"
#include "foundation/FileAccessBackend.h"
#include "foundation/FileAccessor.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "locations/Bookmarker.h"
#include "locations/ExtendedSandboxProtector.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace glyphora::testing {

// Bookmarks record canonical paths; the temporary folder may sit behind a link.
inline std::filesystem::path canonicalTempDir(const std::string& prefix)
{
    return std::filesystem::canonical(makeTempDir(prefix));
}

// A record of the kind, with real bookmark data for the path made with the
// record's scope (regular for a file found in a linked folder, else secure:
// writable unless told otherwise).
inline ManagedBookmark bookmarkRecord(const std::filesystem::path& path, StorableBookmarkType type,
                                      bool writable = true, const std::string& id = {})
{
    ManagedBookmark record;
    record.id = id.empty() ? path.string() : id;
    record.path = path.string();
    record.setStorableType(type);
    record.isWritable = writable;
    record.data = FileBookmark::create(path, creationOptions(record.scope()));
    return record;
}

// A library store of its own in a scratch folder, and the bookmark
// repository over it.
struct StoreFixture {
    DatabaseConfiguration configuration = scratchConfiguration("library.sqlite", "library-store");
    std::shared_ptr<Database> db = Database::open(configuration);
    std::shared_ptr<BookmarkRepo> repo =
        std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>(), configuration);

    // Stores the records (their keys are set) and returns them.
    std::vector<ManagedBookmark> add(std::vector<ManagedBookmark> records)
    {
        db->write([&] {
            for (auto& record : records)
                db->add(record);
        });
        return records;
    }
    ManagedBookmark add(ManagedBookmark record) { return add(std::vector{std::move(record)}).front(); }
    // A stored font face read from the record's file.
    ManagedFont addFont(const std::string& id, Link<ManagedBookmark> bookmark)
    {
        ManagedFont font;
        font.id = id;
        font.name = id;
        font.bookmark = bookmark;
        db->write([&] { db->add(font); });
        return font;
    }
    // The stored record of the id, read afresh; none when it is gone.
    std::optional<ManagedBookmark> record(const std::string& id)
    {
        db->refresh();
        return db->objectForPrimaryKey<ManagedBookmark>(id);
    }
    std::vector<std::string> storedIds()
    {
        db->refresh();
        std::vector<std::string> ids;
        for (const auto& record : db->objects<ManagedBookmark>())
            ids.push_back(record.id);
        return ids;
    }
};

// Records the system side's calls; refuses the paths it is told to.
class RecordingBackend final : public FileAccessBackend {
public:
    bool startAccessing(const std::filesystem::path& path, FileAccessScope) override
    {
        std::lock_guard hold(mutex_);
        calls_.push_back("start " + path.string());
        return !refused_.contains(path);
    }
    void stopAccessing(const std::filesystem::path& path) override
    {
        std::lock_guard hold(mutex_);
        calls_.push_back("stop " + path.string());
    }
    void refuse(const std::filesystem::path& path)
    {
        std::lock_guard hold(mutex_);
        refused_.insert(path);
    }
    std::vector<std::string> calls()
    {
        std::lock_guard hold(mutex_);
        return calls_;
    }
    void clear()
    {
        std::lock_guard hold(mutex_);
        calls_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
    std::set<std::filesystem::path> refused_;
};

// A file accessor over a recording backend, a sandbox protector over it, and
// Bookmarkers made with them.
struct AccessFixture {
    std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
    std::shared_ptr<FileAccessor> accessor = std::make_shared<FileAccessor>(backend);
    std::shared_ptr<ExtendedSandboxProtector> protector = std::make_shared<ExtendedSandboxProtector>(accessor);

    std::shared_ptr<Bookmarker> bookmarker(BookmarkResolver resolver = {}, BookmarkCreator creator = {}) const
    {
        return std::make_shared<Bookmarker>(std::move(creator), std::move(resolver), accessor, protector);
    }
};


} // namespace glyphora::testing
