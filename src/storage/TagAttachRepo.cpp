#include "storage/TagAttachRepo.h"

#include "foundation/Error.h"
#include "storage/Database.h"
#include "storage/TagRepo.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace glyphora {

namespace {

// The first position of the tag in the font's list.
std::optional<std::size_t> positionOf(Database& realm, ObjectKey font, ObjectKey tag)
{
    auto tags = realm.listKeys(ManagedFont::tags, font);
    auto found = std::find(tags.begin(), tags.end(), tag);
    if (found == tags.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - tags.begin());
}

} // namespace

TagAttachRepo::TagAttachRepo() : realm_(Database::open()) {}

TagAttachRepo::TagAttachRepo(std::shared_ptr<Database> realm) : realm_(std::move(realm)) {}

void TagAttachRepo::attachStep(Database& realm, const ManagedTag& tag, const std::vector<ManagedFont>& fonts)
{
    for (const auto& font : fonts)
        if (realm.isValid<ManagedFont>(font.key) && !positionOf(realm, font.key, tag.key))
            realm.appendToList(ManagedFont::tags, font.key, tag.key);
}

void TagAttachRepo::detachStep(Database& realm, const ManagedTag& tag, const std::vector<ManagedFont>& fonts)
{
    for (const auto& font : fonts) {
        if (!realm.isValid<ManagedFont>(font.key))
            continue;
        if (auto position = positionOf(realm, font.key, tag.key))
            realm.removeFromList(ManagedFont::tags, font.key, *position);
    }
}

void TagAttachRepo::attach(const std::vector<AttachableTag>& tags, const std::vector<ManagedFont>& fonts)
{
    realm_->write([&] {
        TagRepo repo(realm_);
        std::vector<std::pair<ObjectKey, bool>> resolved;
        for (const auto& attachable : tags) {
            auto tag = repo.tag(attachable.name);
            if (!tag)
                raise(AttachError::couldNotFind, attachable.name);
            resolved.emplace_back(tag->key, attachable.shouldBeAttached);
        }
        for (const auto& font : fonts) {
            if (!realm_->isValid<ManagedFont>(font.key))
                continue;
            for (const auto& [tag, shouldBeAttached] : resolved) {
                auto position = positionOf(*realm_, font.key, tag);
                if (position && !shouldBeAttached)
                    realm_->removeFromList(ManagedFont::tags, font.key, *position);
                else if (!position && shouldBeAttached)
                    realm_->appendToList(ManagedFont::tags, font.key, tag);
            }
        }
    });
}

void TagAttachRepo::attach(const ManagedTag& tag, const std::vector<ManagedFont>& fonts)
{
    realm_->write([&] { attachStep(*realm_, tag, fonts); });
}

void TagAttachRepo::detach(const ManagedTag& tag, const std::vector<ManagedFont>& fonts)
{
    realm_->write([&] { detachStep(*realm_, tag, fonts); });
}

} // namespace glyphora
