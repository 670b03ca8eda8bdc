#pragma once
// The stored fonts that a list of tags holds, in the form the font actions
// take: a resolvable made from tag values alone, so that it can be made on
// one thread and resolved on another. Resolving opens the store on the
// resolving thread and yields a live collection read lazily as the caller
// walks it (no copy):
//   no tags                 nothing, and the store is not opened;
//   one location, quick collection, active, temporarily active or recent tag
//                           with a stored tag: the fonts linked to that tag;
//   anything else           every stored font that one of the tags' predicates
//                           selects, each once, in the store's order (the
//                           user's tags always go this way, so a tag's
//                           nested tags count too).

#include "library/Tag.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"
#include "storage/live/Resolvable.h"
#include "storage/live/StoredCollection.h"

#include <optional>
#include <vector>

namespace glyphora {

class FontTagResolver final : public Resolvable<StoredCollection<ManagedFont>> {
public:
    // Over the default store unless a configuration is given.
    explicit FontTagResolver(std::vector<Tag> tags, std::optional<DatabaseConfiguration> configuration = std::nullopt);

    const std::vector<Tag>& tags() const { return tags_; }

    // The fonts; throws the error of opening the store.
    StoredCollection<ManagedFont> resolveFonts() const;
    // The same, with the error as the failure.
    Result<StoredCollection<ManagedFont>> resolve() const override;

private:
    std::vector<Tag> tags_;
    std::optional<DatabaseConfiguration> configuration_;
};

} // namespace glyphora
