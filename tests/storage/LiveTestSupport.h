#pragma once
// A small library for the live-collection tests and a recorder of the
// changes an observer receives.

#include "StoreTestSupport.h"
#include "base/dispatch/MainQueue.h"
#include "storage/CollectionChange.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <map>
#include <string>
#include <vector>

namespace glyphora::testing {

inline ManagedFont makeFont(const std::string& id, const std::string& name)
{
    ManagedFont font;
    font.id = id;
    font.name = name;
    font.familyName = "Fam";
    return font;
}

// Runs the main queue until nothing is left on it, work queued by work included.
inline void settle()
{
    while (drainMainQueue() > 0) {
    }
}

// Fonts "a" to "e" named "A" to "E"; "c" is in the family "Fam", "d" comes
// from the bookmark "/fonts/d.otf", "b" carries the tag "Tag". The tag
// "Other" is on no font.
struct SmallLibrary {
    std::shared_ptr<Database> db = scratchDatabase();
    ManagedFamily family;
    ManagedBookmark bookmark;
    ManagedTag tag{"Tag", true, {}};
    ManagedTag other{"Other", true, {}};
    std::map<std::string, ObjectKey> fonts;

    SmallLibrary()
    {
        family.name = "Fam";
        bookmark.id = "bm";
        bookmark.path = "/fonts/d.otf";
        db->write([&] {
            db->add(family);
            db->add(bookmark);
            db->add(tag);
            db->add(other);
            for (const char* name : {"A", "B", "C", "D", "E"}) {
                std::string id(1, static_cast<char>(name[0] - 'A' + 'a'));
                auto font = makeFont(id, name);
                if (id == "c")
                    font.family = family.key;
                if (id == "d")
                    font.bookmark = bookmark.key;
                db->add(font);
                fonts[id] = font.key;
                if (id == "b")
                    db->appendToList(ManagedFont::tags, font.key, tag.key);
            }
        });
    }

    ObjectKey key(const std::string& id) const { return fonts.at(id); }

    void modifyFont(const std::string& id, const std::function<void(ManagedFont&)>& change)
    {
        db->write([&] { db->modify<ManagedFont>(key(id), change); });
    }
};

struct ChangeRecorder {
    std::vector<CollectionChange> changes;
    std::vector<bool> onMainThread;

    std::function<void(const CollectionChange&)> callback()
    {
        return [this](const CollectionChange& change) {
            changes.push_back(change);
            onMainThread.push_back(isMainThread());
        };
    }
    int initials() const
    {
        int count = 0;
        for (const auto& change : changes)
            count += change.isInitial() ? 1 : 0;
        return count;
    }
    std::vector<CollectionChange::Update> updates() const
    {
        std::vector<CollectionChange::Update> found;
        for (const auto& change : changes)
            if (auto* update = change.asUpdate())
                found.push_back(*update);
        return found;
    }
    // "initial", "update" or "error" for each change, in order.
    std::vector<std::string> kinds() const
    {
        std::vector<std::string> found;
        for (const auto& change : changes)
            found.push_back(change.isInitial() ? "initial" : change.asUpdate() ? "update" : "error");
        return found;
    }
};

// What a list that showed `before` shows after applying the update, the
// inserted elements taken from `after`.
inline std::vector<ObjectKey> applied(std::vector<ObjectKey> before, const CollectionChange::Update& update,
                                      const std::vector<ObjectKey>& after)
{
    for (auto it = update.deletions.rbegin(); it != update.deletions.rend(); ++it)
        before.erase(before.begin() + *it);
    for (auto position : update.insertions)
        before.insert(before.begin() + position, after[static_cast<std::size_t>(position)]);
    return before;
}

} // namespace glyphora::testing
