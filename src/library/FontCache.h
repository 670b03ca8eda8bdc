#pragma once
// Every FontItem the font provider obtained, by font id, for the life of the
// library: opening a font file costs a bookmark resolution, access and a
// face read, so each face is opened once. There is no limit and no eviction
// other than remove(); a newer item of an id replaces the older one.
//
// Main thread only: it has no lock.

#include "library/FontItem.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphora {

class FontCache {
public:
    std::optional<FontItem> item(const std::string& id) const;
    bool contains(const std::string& id) const { return cache_.contains(id); }
    std::size_t size() const { return cache_.size(); }

    // Each item under its id, in order (a later item of an id wins).
    void store(const std::vector<FontItem>& items);
    // Ids that are absent are ignored. Called when fonts leave the library.
    void remove(const std::vector<std::string>& ids);

private:
    std::unordered_map<std::string, FontItem> cache_;
};

} // namespace glyphora
