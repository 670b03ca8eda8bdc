#include "storage/repos/TagAttachRepo.h"

#include "foundation/Error.h"
#include "storage/Database.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace glyphora {

namespace {

// The first position of the tag in the font's list.
std::optional<std::size_t> positionOf(Database& db, ObjectKey font, ObjectKey tag)
{
    auto tags = db.listKeys(ManagedFont::tags, font);
    auto found = std::find(tags.begin(), tags.end(), tag);
    if (found == tags.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - tags.begin());
}

} // namespace

TagAttachRepo::TagAttachRepo() : db_(Database::open()) {}

TagAttachRepo::TagAttachRepo(std::shared_ptr<Database> db) : db_(std::move(db)) {}

void TagAttachRepo::attachStep(Database& db, const ManagedTag& tag, const std::vector<ManagedFont>& fonts)
{
    for (const auto& font : fonts)
        if (db.isValid<ManagedFont>(font.key) && !positionOf(db, font.key, tag.key))
            db.appendToList(ManagedFont::tags, font.key, tag.key);
}

void TagAttachRepo::detachStep(Database& db, const ManagedTag& tag, const std::vector<ManagedFont>& fonts)
{
    for (const auto& font : fonts) {
        if (!db.isValid<ManagedFont>(font.key))
            continue;
        if (auto position = positionOf(db, font.key, tag.key))
            db.removeFromList(ManagedFont::tags, font.key, *position);
    }
}

void TagAttachRepo::attach(const std::vector<AttachableTag>& tags, const std::vector<ManagedFont>& fonts)
{
    db_->write([&] {
        TagRepo repo(db_);
        std::vector<std::pair<ObjectKey, bool>> resolved;
        for (const auto& attachable : tags) {
            auto tag = repo.tag(attachable.name);
            if (!tag)
                raise(AttachError::couldNotFind, attachable.name);
            resolved.emplace_back(tag->key, attachable.shouldBeAttached);
        }
        for (const auto& font : fonts) {
            if (!db_->isValid<ManagedFont>(font.key))
                continue;
            for (const auto& [tag, shouldBeAttached] : resolved) {
                auto position = positionOf(*db_, font.key, tag);
                if (position && !shouldBeAttached)
                    db_->removeFromList(ManagedFont::tags, font.key, *position);
                else if (!position && shouldBeAttached)
                    db_->appendToList(ManagedFont::tags, font.key, tag);
            }
        }
    });
}

void TagAttachRepo::attach(const ManagedTag& tag, const std::vector<ManagedFont>& fonts)
{
    db_->write([&] { attachStep(*db_, tag, fonts); });
}

void TagAttachRepo::detach(const ManagedTag& tag, const std::vector<ManagedFont>& fonts)
{
    db_->write([&] { detachStep(*db_, tag, fonts); });
}

} // namespace glyphora
