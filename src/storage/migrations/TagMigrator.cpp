#include "storage/migrations/TagMigrator.h"

#include "foundation/Logger.h"
#include "foundation/LoggableText.h"
#include "foundation/UnicodeScalars.h"
#include "storage/Database.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/SanitizedTag.h"
#include "storage/repos/TagCreator.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>
#include <unordered_set>

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

bool beginsWithReservedCharacter(const std::string& name)
{
    return !name.empty() && (name.front() == '!' || name.front() == '#');
}

// A font that carries the tag twice is listed twice by the tag's back link,
// and once by a query for the fonts carrying a tag of its name.
bool hasDuplicateAttachments(Database& db, const ManagedTag& tag)
{
    const auto carrying = db.count<ManagedFont>(StorePredicate::any("tags.name", Op::equal, tag.name));
    return carrying != static_cast<std::int64_t>(db.backLinkKeys(ManagedTag::fonts, tag.key).size());
}

} // namespace

TagMigrator::TagMigrator(DatabaseConfiguration dbConfig) : dbConfig_(std::move(dbConfig)) {}

void TagMigrator::fixInvalidTags()
{
    auto db = TagRepo::openDatabase(dbConfig_);
    for (const auto& old : db->objects<ManagedTag>()) {
        if (!db->isValid<ManagedTag>(old.key))
            continue;
        const std::int64_t invalid = db->danglingBackLinkCount(ManagedTag::fonts, old.key);
        if (invalid == 0)
            continue;
        const auto validFonts = db->backLinkKeys(ManagedTag::fonts, old.key);
        Logger::warning({"Found invalid tag", loggableText(old.name), static_cast<std::int64_t>(validFonts.size()) + invalid,
                         invalid});

        // A tag that is its own parent cannot hand that link on.
        const Link<ManagedTag> parent = old.parent == Link<ManagedTag>(old.key) ? Link<ManagedTag>() : old.parent;
        ManagedTag rebuilt(old.name, old.isOwnedByUser, parent);
        // The pin and the linked folder stay with the tag: without its tag a
        // linked folder would no longer be found by its path.
        rebuilt.isPinned = old.isPinned;
        std::vector<ObjectKey> children;
        for (ObjectKey child : db->backLinkKeys(ManagedTag::children, old.key))
            if (child != old.key)
                children.push_back(child);
        const auto directories = db->backLinkKeys(ManagedTag::directory, old.key);

        db->write([&] {
            db->remove<ManagedTag>(old.key);
            db->add(rebuilt);
            for (ObjectKey font : validFonts)
                db->appendToList(ManagedFont::tags, font, rebuilt.key);
            for (ObjectKey child : children)
                db->modify<ManagedTag>(child, [&](ManagedTag& tag) { tag.parent = rebuilt.key; });
            for (ObjectKey directory : directories)
                db->modify<ManagedDirectory>(directory,
                                                [&](ManagedDirectory& record) { record.tag = rebuilt.key; });
        });
    }
}

void TagMigrator::fixRecursiveTags()
{
    auto db = TagRepo::openDatabase(dbConfig_);
    TagRepo repo(db);
    TagCreator creator(repo);
    for (const auto& tag : repo.sortedUserTags()->objects()) {
        if (!tag.parent)
            continue;
        auto parent = db->object(tag.parent);
        if (!parent || parent->name != tag.name)
            continue;
        Logger::error({"Found recursive tag", loggableText(tag.name)});

        db->write([&] {
            Link<ManagedTag> proper;
            if (auto sanitized = SanitizedTag::fromText(tag.name))
                if (auto parentName = sanitized->parent())
                    proper = creator.tag(*parentName).key;
            db->modify<ManagedTag>(tag.key, [&](ManagedTag& stored) { stored.parent = proper; });
        });
    }
}

void TagMigrator::fixReservedTagNames()
{
    auto db = TagRepo::openDatabase(dbConfig_);
    db->write([&] {
        const auto tags = db->objects<ManagedTag>();
        std::unordered_set<std::string> names;
        std::vector<ManagedTag> reserved;
        for (const auto& tag : tags) {
            names.insert(tag.name);
            if (beginsWithReservedCharacter(tag.name))
                reserved.push_back(tag);
        }
        // Longest first, so that a descendant is renamed before its ancestor.
        std::stable_sort(reserved.begin(), reserved.end(), [](const ManagedTag& a, const ManagedTag& b) {
            return graphemeClusters(a.name).size() > graphemeClusters(b.name).size();
        });
        for (auto& tag : reserved) {
            std::string name = "_" + tag.name.substr(1);
            while (names.count(name))
                name += "_2";
            names.insert(name);
            tag.name = name;
            db->update(tag);
        }
    });
}

void TagMigrator::fixDuplicateAttachedTags()
{
    auto db = TagRepo::openDatabase(dbConfig_);
    const auto tags = db->objects<ManagedTag>();
    auto firstDuplicate = std::find_if(tags.begin(), tags.end(),
                                       [&](const ManagedTag& tag) { return hasDuplicateAttachments(*db, tag); });
    if (firstDuplicate == tags.end())
        return;
    std::vector<std::string> names;
    for (const auto& tag : tags)
        if (hasDuplicateAttachments(*db, tag))
            names.push_back(tag.name);
    Logger::warning({"Found tags with dup fonts", loggableList(names)});

    db->write([&] {
        for (const auto& tag : tags) {
            if (!hasDuplicateAttachments(*db, tag))
                continue;
            std::unordered_set<ObjectKey> seen;
            for (const auto& font : db->backLinks(ManagedTag::fonts, tag.key)) {
                if (seen.insert(font.key).second)
                    continue;
                const auto list = db->listKeys(ManagedFont::tags, font.key);
                auto copy = std::find(list.begin(), list.end(), tag.key);
                if (copy == list.end()) {
                    Logger::error({"Could not find tag in font attached to tag", loggableText(tag.name), loggableText(font.name)});
                    continue;
                }
                db->removeFromList(ManagedFont::tags, font.key, static_cast<std::size_t>(copy - list.begin()));
            }
        }
    });
}

} // namespace glyphora
