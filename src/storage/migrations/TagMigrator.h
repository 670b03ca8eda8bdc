#pragma once
// Repairs of stored tags that older versions, or a file changed without the
// store, can leave behind: a tag listed by fonts that are gone, a user's tag
// whose parent has its own name, tags with the names the program keeps for
// itself ("!" and "#" at the start), and fonts that carry one tag more than
// once. Each repair opens the calling thread's instance of its configuration.

#include "storage/DatabaseConfiguration.h"

namespace glyphora {

class TagMigrator {
public:
    explicit TagMigrator(DatabaseConfiguration dbConfig);
    virtual ~TagMigrator() = default;

    // Rebuilds each tag that fonts no longer stored still list: a new tag of
    // the same name, owner and parent, pinned as the old one was, carried by
    // the old one's stored fonts, parent of its children and tag of its
    // linked folder. One write transaction per tag.
    virtual void fixInvalidTags();
    // Gives each user's tag whose parent has its own name the parent its name
    // shows ("a" for "a/b", made when missing), or none at the top. One write
    // transaction per tag.
    virtual void fixRecursiveTags();
    // Renames tags whose names begin with "!" or "#" to "_" and the rest of the
    // name, adding "_2" until the name is free. One write transaction.
    virtual void fixReservedTagNames();
    // Leaves each font with one copy of each tag it carried more than once.
    // One write transaction, none when no font has such a tag.
    virtual void fixDuplicateAttachedTags();

private:
    DatabaseConfiguration dbConfig_;
};

} // namespace glyphora
