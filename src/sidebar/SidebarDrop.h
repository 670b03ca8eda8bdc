#pragma once
// What a drag over the sidebar would do if it were dropped where it hovers:
// import files, tag or untag the dragged fonts, nest the dragged tags under
// another tag or move nested tags back to the top level. One pure function
// decides, from the hovered place and what the drag carries; the outline's
// model asks it on every move of the drag and again when the drag drops.
//
// A place is an item of the outline (a group or a tag row, or none for the
// outline as a whole) and a child index: -1 for the item itself, otherwise the
// gap before that child.

#include "library/Tag.h"
#include "library/TagTree.h"
#include "ui/drag/DropResult.h"

#include <optional>
#include <vector>

namespace glyphora {

// What the decision needs to know about a drag.
struct SidebarDragInfo {
    // The drag can be read as local files.
    bool hasFiles = false;
    // The tags it carries; only drags of this process carry any.
    std::vector<Tag> tags;
    // Alt is held now.
    bool alternate = false;
    // False when a drag source of this program refuses drops inside it at
    // this moment (fonts dragged with Shift and Alt held).
    bool internalDropAllowed = true;
};

struct SidebarDropOperation {
    // Where the outline shows the drop instead of the hovered place: an item
    // (none for the outline as a whole) and a child index (-1: the item itself).
    struct Retarget {
        const TagTree* item = nullptr;
        int index = -1;
        friend bool operator==(const Retarget&, const Retarget&) = default;
    };

    // none, copy, move or deleteOperation (DropResult.h).
    DragOperation operation = DragOperations::none;
    // The tag the drop acts on; none for the sidebar as a whole or the tags group.
    std::optional<Tag> sink;
    std::optional<Retarget> retarget;

    friend bool operator==(const SidebarDropOperation&, const SidebarDropOperation&) = default;

    // The refusal, and the plain copy (import into the library).
    static SidebarDropOperation refusal() { return {}; }
    static SidebarDropOperation plainCopy() { return {DragOperations::copy, std::nullopt, std::nullopt}; }
};

// The decision for a drop on `item` (none: the outline itself) at `index`.
SidebarDropOperation sidebarDropOperation(const TagTree* item, int index, const SidebarDragInfo& drag);

// The inverse form of a tag: the inner tag of an inverse, else its inverse.
Tag invertedTag(const Tag& tag);

} // namespace glyphora
