#pragma once
// A font file already in the library that was read again: its stored
// bookmark and the faces found in it now, by face id with their plain values.

#include "storage/ManagedBookmark.h"
#include "storage/StorableFontProps.h"
#include "storage/StorableFontRelations.h"

#include <string>
#include <vector>

namespace glyphora {

struct StorableFontUpdate {
    struct Instance {
        // A face keeps its stored record only when it comes with that record's
        // id (a file of one face that still has one face excepted).
        std::string id;
        StorableFontProps props;
        StorableFontRelations relations;
    };

    // The stored bookmark of the file.
    ManagedBookmark bookmark;
    // One per face found in the file now; empty leaves the file untouched.
    std::vector<Instance> instances;
};

} // namespace glyphora
