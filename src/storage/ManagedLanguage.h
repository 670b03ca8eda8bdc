#pragma once
// A language key that faces list.

#include "storage/StoredObject.h"

#include <string>

namespace glyphora {

struct ManagedLanguage {
    static constexpr ClassInfo info{"ManagedLanguage", "language", "name"};

    ObjectKey key = 0;
    std::string name;

    template <typename Self, typename Visit>
    static void fields(Self& self, Visit&& visit)
    {
        visit("name", self.name);
    }
};

} // namespace glyphora
