#pragma once
// A scratch library for the duplicates window's tests: font files stored
// with one face per PostScript name (a collection when several), their
// format keys, maker and version; linked folders; and a removal handler that
// records what it is asked and answers as told.

#include "LocationsTestSupport.h"
#include "families/DuplicateWindowState.h"
#include "foundation/DirectoryOptions.h"
#include "library/Tag.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/ManagedVarAxis.h"
#include "storage/SanitizedTag.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphora::testing {

struct DuplicateStore {
    StoreFixture store;
    int serial = 0;

    struct FileSpec {
        FileSpec(std::string path, std::vector<std::string> names,
                 std::vector<std::string> keys = {"OpenType", "CompactFontFormat"},
                 std::optional<std::string> manufacturer = std::string("Type Foundry"),
                 std::optional<std::string> version = std::string("Version 1.000"), bool variable = false,
                 std::optional<std::int64_t> digest = std::nullopt)
            : path(std::move(path)),
              names(std::move(names)),
              keys(std::move(keys)),
              manufacturer(std::move(manufacturer)),
              version(std::move(version)),
              variable(variable),
              digest(digest)
        {
        }
        std::string path;
        std::vector<std::string> names;
        std::vector<std::string> keys;
        std::optional<std::string> manufacturer;
        std::optional<std::string> version;
        bool variable;
        // Faces of one file share the digest; every file has its own unless given.
        std::optional<std::int64_t> digest;
    };

    // Stores the file with one face per name; returns the faces' ids.
    std::vector<std::string> file(const FileSpec& spec)
    {
        std::vector<std::string> ids;
        FeatureRepo features(store.db);
        const std::int64_t digest = spec.digest.value_or(1000 + ++serial);
        store.db->write([&] {
            ManagedBookmark bookmark;
            bookmark.id = "file" + std::to_string(++serial);
            bookmark.path = spec.path;
            bookmark.setStorableType(StorableBookmarkType::implicitlyImportedFile);
            bookmark.isContainer = spec.names.size() > 1;
            store.db->add(bookmark);
            std::vector<ObjectKey> keyRecords;
            for (const auto& key : spec.keys) {
                auto existing = features.existingFeature(key);
                keyRecords.push_back(existing ? existing->key : features.add({key}).front().key);
            }
            for (const auto& name : spec.names) {
                ManagedFont font;
                font.id = "font" + std::to_string(++serial);
                font.name = name;
                font.bookmark = bookmark.key;
                font.manufacturer = spec.manufacturer;
                font.version = spec.version;
                font.digest = digest;
                store.db->add(font);
                store.db->appendToList(ManagedFont::features, font.key, keyRecords);
                if (spec.variable) {
                    ManagedVarAxis axis;
                    axis.id = ++serial;
                    axis.name = "wght";
                    store.db->add(axis);
                    store.db->appendToList(ManagedFont::variationAxes, font.key, axis.key);
                }
                ids.push_back(font.id);
            }
        });
        return ids;
    }
    std::string font(const std::string& path, const std::string& name) { return file({path, {name}}).front(); }

    // A face stored without file.
    std::string bare(const std::string& name)
    {
        ManagedFont font;
        font.id = "font" + std::to_string(++serial);
        font.name = name;
        font.digest = 1000 + serial;
        store.db->write([&] { store.db->add(font); });
        return font.id;
    }

    // The id of the font's file record.
    std::string bookmarkOf(const std::string& fontID)
    {
        auto font = store.db->objectForPrimaryKey<ManagedFont>(fontID);
        auto bookmark = font && font->bookmark ? store.db->object(font->bookmark) : std::nullopt;
        return bookmark ? bookmark->id : std::string();
    }

    // A linked folder (path ending in "/") under the tag's name.
    void linkFolder(const std::string& path, const std::string& tagName)
    {
        ManagedBookmark bookmark;
        bookmark.id = "dir:" + path;
        bookmark.path = path;
        bookmark.setStorableType(StorableBookmarkType::importedDirectory);
        auto stored = DirRepo(store.db).store({{SanitizedTag(tagName, false), bookmark, DirectoryOptions::defaultOptions}});
        if (!stored.failed.empty())
            throw std::runtime_error("could not link " + path);
    }
};

// Records the removals and answers them when told, on the caller's turn.
struct RecordingRemover : DuplicateRemoving {
    std::vector<std::vector<std::string>> removed;
    std::vector<std::vector<std::string>> trashed;
    bool failTrash = false;
    bool failRemove = false;
    // Held until answer() unless answersAtOnce.
    bool answersAtOnce = true;
    std::deque<std::function<void()>> pending;
    // Forgetting deletes the records from this store when set.
    std::function<void(const std::vector<std::string>&)> forget;

    void remove(const std::vector<std::string>& bookmarkIDs, std::function<void(bool)> completion) override
    {
        removed.push_back(bookmarkIDs);
        auto done = [this, bookmarkIDs, completion] {
            if (!failRemove && forget)
                forget(bookmarkIDs);
            completion(failRemove);
        };
        answersAtOnce ? done() : pending.push_back(done);
    }
    void moveToTrash(const std::vector<ManagedBookmark>& bookmarks, std::function<void(bool)> completion) override
    {
        std::vector<std::string> paths;
        std::vector<std::string> ids;
        for (const auto& bookmark : bookmarks) {
            paths.push_back(bookmark.path);
            ids.push_back(bookmark.id);
        }
        std::sort(paths.begin(), paths.end());
        trashed.push_back(paths);
        // A file moved to the Trash leaves the library too.
        auto done = [this, ids, completion] {
            if (!failTrash && forget)
                forget(ids);
            completion(failTrash);
        };
        answersAtOnce ? done() : pending.push_back(done);
    }
    void answer()
    {
        while (!pending.empty()) {
            auto next = std::move(pending.front());
            pending.pop_front();
            next();
        }
    }
};

// Deletes the bookmarks with these ids and their fonts.
inline void forgetBookmarks(Database& db, const std::vector<std::string>& bookmarkIDs)
{
    db.write([&] {
        for (const auto& id : bookmarkIDs) {
            auto bookmark = db.objectForPrimaryKey<ManagedBookmark>(id);
            if (!bookmark)
                continue;
            for (const auto& font : db.backLinks(ManagedBookmark::fonts, bookmark->key))
                db.remove<ManagedFont>(font.key);
            db.remove<ManagedBookmark>(bookmark->key);
        }
    });
}

} // namespace glyphora::testing
