#include "library/FontKeysTags.h"

#include "library/TagStorage.h"
#include "storage/Database.h"
#include "storage/repos/TagRepo.h"

#include <unordered_map>

namespace glyphora {

std::unordered_set<Tag> tagsCarriedByAll(const FontKeys& fonts, const std::vector<Tag>& tags, TagStorage& tagStorage)
{
    std::unordered_set<Tag> carried;
    if (fonts.empty() || tags.empty())
        return carried;
    Database& database = *tagStorage.repo()->db();
    const auto everyFont = static_cast<std::int64_t>(fonts.keys.size());

    std::unordered_map<ObjectKey, std::vector<Tag>> stored;
    std::vector<ObjectKey> storedKeys;
    std::vector<PredicateScalar> ids;
    for (const auto& tag : tags) {
        if (auto managed = tagStorage.getManagedTag(tag)) {
            auto& named = stored[managed->key];
            if (named.empty())
                storedKeys.push_back(managed->key);
            named.push_back(tag);
            continue;
        }
        if (ids.empty())
            ids.assign(fonts.ids.begin(), fonts.ids.end());
        const auto carrying = database.count<ManagedFont>(StorePredicate::allOf(
            {StorePredicate::compare("id", StorePredicate::Operator::in, ids), tag.predicate()}));
        if (carrying == everyFont)
            carried.insert(tag);
    }
    if (!storedKeys.empty())
        for (const auto& [key, holders] : database.listHolderCounts(ManagedFont::tags, fonts.keys, storedKeys))
            if (holders == everyFont)
                carried.insert(stored.at(key).begin(), stored.at(key).end());
    return carried;
}

} // namespace glyphora
