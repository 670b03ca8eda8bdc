#include "sidebar/SidebarDrop.h"

#include "library/TagTreeBuilder.h"

#include <algorithm>

namespace glyphora {

namespace {

bool isNested(const Tag& tag)
{
    return tag.id().find('/') != std::string::npos;
}

// A tag dropped on `target`: refused when it is not the user's, is the
// target, or holds the target among its descendants.
bool refusesNesting(const Tag& dragged, const Tag& target)
{
    if (!dragged.isOwnedByUser() || dragged.id() == target.id())
        return true;
    const std::string prefix = dragged.id() + "/";
    return target.id().compare(0, prefix.size(), prefix) == 0;
}

SidebarDropOperation copyOntoOutline()
{
    return {DragOperations::copy, std::nullopt, SidebarDropOperation::Retarget{nullptr, -1}};
}

SidebarDropOperation onGroup(const TagTree& group, int index, const SidebarDragInfo& drag)
{
    const std::string& id = group.group()->identifier;
    if (drag.hasFiles && (index == -1 || id == TagTreeBuilder::locationGroupIdentifier))
        return copyOntoOutline();
    if (id != TagTreeBuilder::tagGroupIdentifier || (index != -1 && index != 0) || drag.tags.empty())
        return SidebarDropOperation::refusal();
    const bool allOwned = std::all_of(drag.tags.begin(), drag.tags.end(), [](const Tag& t) { return t.isOwnedByUser(); });
    const bool anyNested = std::any_of(drag.tags.begin(), drag.tags.end(), isNested);
    if (!allOwned || !anyNested)
        return SidebarDropOperation::refusal();
    return {DragOperations::move, std::nullopt, SidebarDropOperation::Retarget{&group, 0}};
}

SidebarDropOperation onTag(const Tag& target, const SidebarDragInfo& drag)
{
    if (!target.isUsableByUser())
        return drag.hasFiles ? copyOntoOutline() : SidebarDropOperation::refusal();
    if (drag.tags.empty())
        return {drag.alternate ? DragOperations::deleteOperation : DragOperations::copy, target, std::nullopt};
    if (!target.isOwnedByUser())
        return SidebarDropOperation::refusal();
    for (const Tag& dragged : drag.tags)
        if (refusesNesting(dragged, target))
            return SidebarDropOperation::refusal();
    return {DragOperations::move, target, std::nullopt};
}

} // namespace

SidebarDropOperation sidebarDropOperation(const TagTree* item, int index, const SidebarDragInfo& drag)
{
    if (!item)
        return drag.hasFiles && index == -1 ? SidebarDropOperation::plainCopy() : SidebarDropOperation::refusal();
    if (!drag.internalDropAllowed)
        return SidebarDropOperation::refusal();
    if (item->type() == TagTree::NodeType::group)
        return onGroup(*item, index, drag);
    if (index != -1 || !item->tag())
        return SidebarDropOperation::refusal();
    return onTag(*item->tag(), drag);
}

Tag invertedTag(const Tag& tag)
{
    if (const Tag* inner = tag.inner())
        return *inner;
    return Tag::inverse(tag);
}

} // namespace glyphora
