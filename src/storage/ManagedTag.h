#pragma once
// A collection tag. Tags have no primary key and their names are not unique:
// lookups by name take the first match, and references use the hidden key.

#include "storage/StoredObject.h"

#include <cstddef>
#include <string>
#include <utility>

namespace glyphora {

struct ManagedFont;
struct ManagedDirectory;

struct ManagedTag {
    static constexpr ClassInfo info{"ManagedTag", "tag", ""};

    // The most tags a library holds through an import of other collections'
    // tags (a restore, another manager's sets): the sidebar, the tag menus and
    // quick attach are made and measured for this many, and a backup of a few
    // megabytes names millions.
    static constexpr std::size_t maxTags = 100'000;
    // The most tags of all kinds a library may hold and still be opened: the
    // user's maxTags and room for the program's own (one per linked folder).
    static constexpr std::size_t maxStoredTags = maxTags + 10'000;

    ObjectKey key = 0;
    std::string name;
    bool isOwnedByUser = true;
    bool isPinned = false;
    Link<ManagedTag> parent;

    ManagedTag() = default;
    // A new, unsaved tag; isPinned keeps its default.
    ManagedTag(std::string name, bool isOwnedByUser, Link<ManagedTag> parent)
        : name(std::move(name)), isOwnedByUser(isOwnedByUser), parent(parent) {}

    template <typename Self, typename Visit>
    static void fields(Self& self, Visit&& visit)
    {
        visit("name", self.name, indexed);
        visit("isOwnedByUser", self.isOwnedByUser);
        visit("isPinned", self.isPinned);
        visit("parent", self.parent);
    }

    // Faces carrying the tag, once per attachment (ManagedFont.tags).
    static constexpr BackLinkOf<ManagedTag, ManagedFont> fonts{"fonts", "tags"};
    // The linked folder whose tag this is (ManagedDirectory.tag).
    static constexpr BackLinkOf<ManagedTag, ManagedDirectory> directory{"directory", "tag"};
    // Child tags (ManagedTag.parent).
    static constexpr BackLinkOf<ManagedTag, ManagedTag> children{"children", "parent"};
};

} // namespace glyphora
