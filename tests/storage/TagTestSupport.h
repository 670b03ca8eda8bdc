#pragma once
// Helpers for the tests of tags, linked folders and bookmarks: a library with
// a tag repository, readers of names, and counters of commits and of the
// "didRemovedFonts" notices.

#include "LiveTestSupport.h"
#include "base/notify/NotificationCenter.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/ChangeBus.h"
#include "storage/ManagedDirectory.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace glyphora::testing {

using Names = std::vector<std::string>;

inline Names namesOf(const std::vector<ManagedTag>& tags)
{
    Names names;
    for (const auto& tag : tags)
        names.push_back(tag.name);
    return names;
}

inline Names idsOf(const std::vector<ManagedFont>& fonts)
{
    Names ids;
    for (const auto& font : fonts)
        ids.push_back(font.id);
    return ids;
}

// Counts the commits posted while it lives.
struct CommitCounter {
    int commits = 0;
    std::shared_ptr<ChangeBus::Listener> listener =
        ChangeBus::shared().subscribe([this](const ChangeSet&) { ++commits; });
};

// Records each "didRemovedFonts" notice: its ids, and what the poster's
// store showed at that moment.
struct RemovedFontsRecorder {
    struct Notice {
        Names ids;
        bool inWriteTransaction = false;
        // How many of the announced fonts the store still held.
        std::int64_t stillStored = 0;
    };
    std::shared_ptr<Database> db;
    std::vector<Notice> notices;
    NotificationCenter::Token token;

    explicit RemovedFontsRecorder(std::shared_ptr<Database> database) : db(std::move(database))
    {
        token = NotificationCenter::defaultCenter().addObserver(
            BookmarkRelationManager::didRemovedFonts, nullptr, [this](const Notification& notification) {
                Notice notice;
                notice.ids = std::get<std::vector<std::string>>(
                    notification.userInfo.at(BookmarkRelationManager::idsKey));
                notice.inWriteTransaction = db->isInWriteTransaction();
                std::vector<PredicateScalar> ids(notice.ids.begin(), notice.ids.end());
                notice.stillStored = db->count<ManagedFont>(
                    StorePredicate::compare("id", StorePredicate::Operator::in, ids));
                notices.push_back(std::move(notice));
            });
    }
};

// A library with a tag repository and helpers that build it.
struct TagLibrary {
    std::shared_ptr<Database> db = scratchDatabase();
    TagRepo repo{db};

    ManagedTag tag(const std::string& name)
    {
        auto found = repo.tag(name);
        EXPECT_TRUE(found) << name;
        return found.value_or(ManagedTag());
    }
    // The user tags (made with their ancestors) in order.
    std::vector<ManagedTag> userTags(const Names& names)
    {
        std::vector<SanitizedTag> values;
        for (const auto& name : names)
            values.emplace_back(name, true);
        return repo.create(values);
    }
    ManagedTag programTag(const std::string& name) { return repo.create({SanitizedTag(name, false)}).front(); }

    ManagedFont font(const std::string& id, const std::string& name = "", const Names& tags = {},
                     Link<ManagedBookmark> bookmark = {}, Link<ManagedFamily> family = {})
    {
        ManagedFont font = makeFont(id, name.empty() ? id : name);
        font.bookmark = bookmark;
        font.family = family;
        db->write([&] {
            db->add(font);
            for (const auto& tagName : tags)
                db->appendToList(ManagedFont::tags, font.key, tag(tagName).key);
        });
        return font;
    }
    ManagedBookmark bookmark(const std::string& id, const std::string& path, StorableBookmarkType type)
    {
        ManagedBookmark bookmark;
        bookmark.id = id;
        bookmark.path = path;
        bookmark.setStorableType(type);
        db->write([&] { db->add(bookmark); });
        return bookmark;
    }
    ManagedFamily family(const std::string& name, bool isCustom = false)
    {
        ManagedFamily family;
        family.name = name;
        family.isCustom = isCustom;
        db->write([&] { db->add(family); });
        return family;
    }
    // A linked folder at the path with a program tag of the given name.
    ManagedDirectory folder(const std::string& path, const std::string& tagName)
    {
        auto bm = bookmark("dir:" + path, path, StorableBookmarkType::importedDirectory);
        auto folderTag = programTag(tagName);
        ManagedDirectory directory(bm.key, folderTag.key, DirectoryOptions::defaultOptions);
        db->write([&] { db->add(directory); });
        return directory;
    }

    // The names of a font's tags, in list order.
    Names tagsOf(const std::string& fontID)
    {
        auto font = db->objectForPrimaryKey<ManagedFont>(fontID);
        return font ? namesOf(db->listObjects(ManagedFont::tags, font->key)) : Names{"<deleted>"};
    }
    // Every stored tag's name, sorted.
    Names allTagNames()
    {
        return namesOf(db->objects<ManagedTag>({{}, {{"name", true}}}));
    }
    Names fontIDs() { return idsOf(db->objects<ManagedFont>()); }
    std::optional<std::string> parentName(const std::string& name)
    {
        auto parent = db->object(tag(name).parent);
        return parent ? std::optional(parent->name) : std::nullopt;
    }
};

} // namespace glyphora::testing
