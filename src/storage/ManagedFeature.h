#pragma once
// A feature or format key that faces list.

#include "storage/StoredObject.h"

#include <string>

namespace glyphora {

struct ManagedFeature {
    static constexpr ClassInfo info{"ManagedFeature", "feature", "name"};

    ObjectKey key = 0;
    std::string name;

    template <typename Self, typename Visit>
    static void fields(Self& self, Visit&& visit)
    {
        visit("name", self.name);
    }
};

} // namespace glyphora
