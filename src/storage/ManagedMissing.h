#pragma once
// A face that left the library whose user data is kept until it comes back.

#include "storage/StoredObject.h"

#include <chrono>
#include <optional>
#include <string>

namespace glyphora {

struct ManagedTag;

struct ManagedMissing {
    static constexpr ClassInfo info{"ManagedMissing", "missing", "name"};

    ObjectKey key = 0;
    // The face's font key.
    std::string name;
    Date since = std::chrono::system_clock::now();
    std::optional<std::string> family;
    std::string notes;

    template <typename Self, typename Visit>
    static void fields(Self& self, Visit&& visit)
    {
        visit("name", self.name);
        visit("since", self.since);
        visit("family", self.family);
        visit("notes", self.notes);
    }

    // The tags the face carried.
    static constexpr ListOf<ManagedMissing, ManagedTag> tags{"tags", "missing_tag"};
};

} // namespace glyphora
