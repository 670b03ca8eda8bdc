#include "storage/TagCreator.h"

#include "storage/Database.h"
#include "storage/TagRepo.h"

namespace glyphora {

TagCreator::TagCreator(TagRepo& repo) : repo_(repo) {}

const ManagedTag* TagCreator::validCached(const std::string& name)
{
    auto found = cache_.find(name);
    if (found == cache_.end() || !repo_.realm()->isValid<ManagedTag>(found->second.key))
        return nullptr;
    return &found->second;
}

ManagedTag TagCreator::tag(const SanitizedTag& value)
{
    if (const ManagedTag* cached = validCached(value.name))
        return *cached;
    if (auto stored = repo_.tag(value.name))
        return *stored;

    Database& realm = *repo_.realm();
    ManagedTag current;
    Link<ManagedTag> parent;
    for (const auto& path : value.paths()) {
        if (const ManagedTag* cached = validCached(path)) {
            current = *cached;
        } else if (auto stored = repo_.tag(path)) {
            current = *stored;
        } else {
            current = ManagedTag(path, value.isOwnedByUser, parent);
            realm.add(current);
            ++madeCount_;
            cache_[path] = current;
        }
        parent = current.key;
    }
    return current;
}

bool TagCreator::hasTag(const SanitizedTag& value)
{
    std::optional<ManagedTag> found;
    if (const ManagedTag* cached = validCached(value.name))
        found = *cached;
    else
        found = repo_.tag(value.name);
    if (!found) {
        cache_.erase(value.name);
        return false;
    }
    cache_[value.name] = *found;
    return true;
}

} // namespace glyphora
