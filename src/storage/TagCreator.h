#pragma once
// Finds the stored tag of a name, or makes it together with its missing
// ancestors, and remembers what it made for the rest of one batch (one write
// transaction, one import, one repair run), so that a chain of ancestors is
// made once and a tag made earlier in the batch is found again at once.
//
// The store keeps no unsaved objects, so a tag is stored as it is made: the
// making calls run inside a write transaction of the repository's database,
// and a rolled-back transaction takes the tags with it.

#include "storage/ManagedTag.h"
#include "storage/SanitizedTag.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace glyphora {

class TagRepo;

class TagCreator {
public:
    // The repository outlives the creator.
    explicit TagCreator(TagRepo& repo);
    virtual ~TagCreator() = default;

    // The stored tag of the name (the first of that name), else a new one
    // whose missing ancestors are made first, each the parent of the next.
    // Making a tag outside a write transaction throws
    // Database::DatabaseError::notInWriteTransaction.
    virtual ManagedTag tag(const SanitizedTag& value);
    // Whether a tag of the name exists; a found tag is remembered, a name
    // without one forgotten.
    virtual bool hasTag(const SanitizedTag& value);

    // How many tags this creator has made.
    std::size_t madeCount() const { return madeCount_; }

private:
    // The cached tag of the name when it still exists.
    const ManagedTag* validCached(const std::string& name);

    TagRepo& repo_;
    std::unordered_map<std::string, ManagedTag> cache_;
    std::size_t madeCount_ = 0;
};

} // namespace glyphora
