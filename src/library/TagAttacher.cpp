#include "library/TagAttacher.h"

#include "foundation/Logger.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedBookmark.h"

#include <algorithm>
#include <unordered_set>

namespace glyphora {

std::optional<StorePredicate> TagAttacher::predicate(const std::vector<Tag>& tags, const Filters& filters) const
{
    std::vector<StorePredicate> predicates;
    for (const auto& filter : filters)
        predicates.push_back(filter->predicate());

    std::vector<StorePredicate> tagPredicates;
    for (const auto& tag : tags)
        if (tag.kind() != Tag::Kind::all)
            tagPredicates.push_back(tag.predicate());
    if (tagPredicates.size() == 1)
        predicates.push_back(std::move(tagPredicates.front()));
    else if (tagPredicates.size() > 1)
        predicates.push_back(StorePredicate::anyOf(std::move(tagPredicates)));

    if (predicates.empty())
        return std::nullopt;
    if (predicates.size() == 1)
        return std::move(predicates.front());
    return StorePredicate::allOf(std::move(predicates));
}

std::vector<Tag> TagAttacher::tags(const std::string& fontID) const
{
    try {
        FontRepo repo;
        auto font = repo.font(fontID);
        if (!font)
            return {};
        Database& database = *repo.db();

        std::vector<Tag> found;
        for (const auto& stored : database.listObjects(ManagedFont::tags, font->key))
            if (auto tag = Tag::fromName(stored.name))
                found.push_back(std::move(*tag));

        const bool isTagged = std::any_of(found.begin(), found.end(), [](const Tag& tag) { return tag.isOwnedByUser(); });
        const bool inFolder =
            std::any_of(found.begin(), found.end(), [](const Tag& tag) { return tag.id().starts_with('/'); });
        std::vector<Tag> taken = found;
        taken.push_back(isTagged ? Tag::tagged() : Tag::inverse(Tag::tagged()));

        if (Tag::manual().selects(*font, database))
            taken.push_back(Tag::manual());
        if (!inFolder) {
            auto bookmark = database.object(font->bookmark);
            if (bookmark && !bookmark->isExplicit)
                taken.push_back(Tag::fontBook());
        }
        for (const Tag& state : {Tag::active(), Tag::user(), Tag::recent()})
            taken.push_back(state.selects(*font, database) ? state : Tag::inverse(state));

        std::vector<Tag> result;
        std::unordered_set<Tag> seen;
        for (auto& tag : taken)
            if (seen.insert(tag).second)
                result.push_back(std::move(tag));
        sort(result);
        return result;
    } catch (const std::exception& error) {
        Logger::debug({"Could not read the tags of a font", fontID, error});
        return {};
    }
}

void TagAttacher::sort(std::vector<Tag>& tags) { std::stable_sort(tags.begin(), tags.end()); }

} // namespace glyphora
