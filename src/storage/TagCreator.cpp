#include "storage/TagCreator.h"

#include "storage/Database.h"
#include "storage/TagRepo.h"

namespace glyphora {

TagCreator::TagCreator(TagRepo& repo) : repo_(repo) {}

const ManagedTag* TagCreator::validCached(const std::string& name)
{
    auto found = cache_.find(name);
    const std::uint64_t mark = repo_.db()->deletionMark<ManagedTag>();
    if (found == cache_.end() || mark == 0 || found->second.mark != mark)
        return nullptr;
    return &found->second.tag;
}

void TagCreator::remember(const std::string& name, const ManagedTag& tag)
{
    cache_[name] = {tag, repo_.db()->deletionMark<ManagedTag>()};
}

ManagedTag TagCreator::tag(const SanitizedTag& value)
{
    if (const ManagedTag* cached = validCached(value.name))
        return *cached;
    if (auto stored = repo_.tag(value.name)) {
        remember(value.name, *stored);
        return *stored;
    }

    Database& db = *repo_.db();
    ManagedTag current;
    Link<ManagedTag> parent;
    for (const auto& path : value.paths()) {
        if (const ManagedTag* cached = validCached(path)) {
            current = *cached;
        } else if (auto stored = repo_.tag(path)) {
            current = *stored;
            remember(path, current);
        } else {
            current = ManagedTag(path, value.isOwnedByUser, parent);
            db.add(current);
            ++madeCount_;
            remember(path, current);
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
    remember(value.name, *found);
    return true;
}

} // namespace glyphora
