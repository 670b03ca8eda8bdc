#include "library/FontTagResolver.h"

#include "library/FontFilters.h"
#include "storage/repos/FontRepo.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagRepo.h"

namespace glyphora {

namespace {

// The tags whose stored tag holds exactly their fonts: none of them is one
// of the user's, whose predicate also takes in the tags nested below it.
bool isAnsweredByItsStoredTag(const Tag& tag)
{
    switch (tag.kind()) {
    case Tag::Kind::directory:
    case Tag::Kind::subdir:
    case Tag::Kind::quickCollection:
    case Tag::Kind::active:
    case Tag::Kind::tempActive:
    case Tag::Kind::recent: return true;
    default: return false;
    }
}

} // namespace

FontTagResolver::FontTagResolver(std::vector<Tag> tags, std::optional<DatabaseConfiguration> configuration)
    : tags_(std::move(tags)), configuration_(std::move(configuration))
{
}

StoredCollection<ManagedFont> FontTagResolver::resolveFonts() const
{
    if (tags_.empty())
        return {};
    auto database = resolving::open(configuration_);
    if (tags_.size() == 1 && isAnsweredByItsStoredTag(tags_.front())) {
        if (auto stored = TagRepo(database).tag(tags_.front().id()))
            return StoredCollection<ManagedFont>(LiveResults<ManagedFont>::backLink(database, ManagedTag::fonts, stored->key));
    }
    return StoredCollection<ManagedFont>(FontRepo(database).fonts(TagsFilter(tags_)));
}

Result<StoredCollection<ManagedFont>> FontTagResolver::resolve() const
{
    return resolving::capture<StoredCollection<ManagedFont>>([&] { return resolveFonts(); });
}

} // namespace glyphora
