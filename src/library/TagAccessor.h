#pragma once
// Tells whether a linked folder can be read now; the sidebar picks the icon
// of a folder entry by it.

#include "library/Tag.h"
#include "library/TagStorage.h"

#include <memory>

namespace glyphora {

class TagAccessor {
public:
    explicit TagAccessor(std::shared_ptr<TagStorage> tagStorage);

    // The program's accessor, over a tag storage of its own on the default
    // library, made on first use on the main thread (which alone uses it);
    // null when the library cannot be opened, and folders then count as
    // unreadable.
    static TagAccessor* shared();
    // Tests only: the next shared() makes a new accessor.
    static void resetSharedForTesting();

    const std::shared_ptr<TagStorage>& tagStorage() const { return tagStorage_; }

    // True only for a directory tag whose linked folder's stored path is
    // readable now; false for every other tag and for a folder that is not stored.
    bool isReadable(const Tag& tag) const;

private:
    std::shared_ptr<TagStorage> tagStorage_;
};

} // namespace glyphora
