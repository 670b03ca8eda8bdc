#pragma once
// Finds the stored tag of a name, or makes it together with its missing
// ancestors, and remembers what it found or made for the rest of the write
// transaction, so that a chain of ancestors is made once and a tag met
// earlier in the write (an import asks for the same few tags once per face)
// is found again without a query. In a later write, or outside one, a
// remembered tag is looked up again by its name.
//
// The store keeps no unsaved objects, so a tag is stored as it is made: the
// making calls run inside a write transaction of the repository's database,
// and a rolled-back transaction takes the tags with it. Defined beside the
// repository it asks (TagRepo.cpp).

#include "storage/ManagedTag.h"
#include "storage/SanitizedTag.h"

#include <cstddef>
#include <cstdint>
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
    // The cached tag of the name, when it was found or made in this write and
    // no tag has been deleted since.
    const ManagedTag* validCached(const std::string& name);
    void remember(const std::string& name, const ManagedTag& tag);

    struct Entry {
        ManagedTag tag;
        std::uint64_t mark = 0; // the write's deletion mark of tags when it was found or made
    };
    TagRepo& repo_;
    std::unordered_map<std::string, Entry> cache_;
    std::size_t madeCount_ = 0;
};

} // namespace glyphora
