#pragma once
// Which tags a whole set of fonts carries, read without the fonts' records.

#include "library/Tag.h"
#include "storage/repos/FontKeys.h"

#include <unordered_set>
#include <vector>

namespace glyphora {

class TagStorage;

// The tags among `tags` that every one of the fonts carries, by the rule of
// TagStorage::font: a tag with a stored counterpart through the fonts' links
// to it (one grouped read for all such tags), any other by its predicate (one
// count per tag). A font no longer stored carries nothing; without fonts no
// tag is carried.
std::unordered_set<Tag> tagsCarriedByAll(const FontKeys& fonts, const std::vector<Tag>& tags, TagStorage& tagStorage);

} // namespace glyphora
