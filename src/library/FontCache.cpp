#include "library/FontCache.h"

namespace glyphora {

std::optional<FontItem> FontCache::item(const std::string& id) const
{
    auto found = cache_.find(id);
    if (found == cache_.end())
        return std::nullopt;
    return found->second;
}

void FontCache::store(const std::vector<FontItem>& items)
{
    for (const auto& item : items)
        cache_.insert_or_assign(item.id(), item);
}

void FontCache::remove(const std::vector<std::string>& ids)
{
    for (const auto& id : ids)
        cache_.erase(id);
}

} // namespace glyphora
