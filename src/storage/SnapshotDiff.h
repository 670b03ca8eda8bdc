#pragma once
// The change between two snapshots of a live collection, each the keys of its
// objects in order. A key may appear more than once (a back link through a
// list that holds its target twice): the n-th occurrence of a key in one
// snapshot is the same element as its n-th occurrence in the other.

#include "storage/CollectionChange.h"
#include "storage/StoredObject.h"

#include <unordered_set>
#include <vector>

namespace glyphora {

// Deletions: positions in `before` of elements that are gone or moved.
// Insertions: positions in `after` of elements that are new or moved.
// Modifications: positions in `before` of elements that stayed in place and
// whose key is in `modified`. Elements keep their place when they belong to
// the longest run whose relative order did not change; the others moved.
CollectionChange::Update diffSnapshots(const std::vector<ObjectKey>& before, const std::vector<ObjectKey>& after,
                                       const std::unordered_set<ObjectKey>& modified);

} // namespace glyphora
