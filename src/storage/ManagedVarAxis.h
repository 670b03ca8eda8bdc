#pragma once
// A variation axis that faces list.

#include "storage/StoredObject.h"

#include <cstdint>
#include <string>

namespace glyphora {

struct ManagedVarAxis {
    static constexpr ClassInfo info{"ManagedVarAxis", "varaxis", "id"};

    ObjectKey key = 0;
    std::int64_t id = 0;
    std::string name;

    template <typename Self, typename Visit>
    static void fields(Self& self, Visit&& visit)
    {
        visit("id", self.id);
        visit("name", self.name);
    }
};

} // namespace glyphora
