#include "library/CharacterSetCache.h"

#include "foundation/UnicodeScalars.h"

#include <algorithm>

namespace glyphora {

CharacterSetCache::CharacterSetCache(Loader load, std::size_t capacity)
    : load_(std::move(load)), capacity_(std::max<std::size_t>(capacity, 1))
{
}

std::shared_ptr<const CharacterSet> CharacterSetCache::characterSet(const ManagedFont& font)
{
    const std::string key = font.id + '\n' + std::to_string(font.descriptorDigest());
    if (auto found = index_.find(key); found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->set;
    }
    auto loaded = load_(font);
    if (!loaded)
        return nullptr;
    auto set = std::make_shared<const CharacterSet>(std::move(*loaded));
    entries_.push_front({key, set});
    index_[key] = entries_.begin();
    if (entries_.size() > capacity_) {
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    return set;
}

bool CharacterSetCache::covers(const ManagedFont& font, std::string_view text)
{
    const std::u32string scalars = unicodeScalars(text);
    if (scalars.empty())
        return true;
    const auto set = characterSet(font);
    return set && std::all_of(scalars.begin(), scalars.end(),
                              [&](char32_t scalar) { return set->contains(static_cast<std::uint32_t>(scalar)); });
}

} // namespace glyphora
