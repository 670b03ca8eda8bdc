#pragma once
// One node of the sidebar's outline of tags: a fixed group (the root, the
// linked folders, the user's tags), or a tag with or without children. Nodes
// are shared: the builder that made one hands the same node out again for
// the same tag.

#include "library/Tag.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class TagTree {
public:
    enum class NodeType {
        group, // a fixed group
        node,  // a tag with children
        leaf,  // a tag without children
    };

    struct Group {
        std::string identifier;
        std::string title;
        // The name of the group's image among the program's resources.
        std::optional<std::string> image;
        bool operator==(const Group&) const = default;
    };

    explicit TagTree(Group group);
    // A leaf of the tag.
    explicit TagTree(Tag tag);

    NodeType type() const { return type_; }
    // The group of a group node; null for a tag node.
    const Group* group() const { return group_ ? &*group_ : nullptr; }
    // The tag of a tag node; none for a group.
    const std::optional<Tag>& tag() const { return tag_; }
    const std::vector<std::shared_ptr<TagTree>>& children() const { return children_; }

    // Replaces the children; a tag node becomes a node with children and a
    // leaf without. A group only takes the list.
    void setChildren(std::vector<std::shared_ptr<TagTree>> children);
    // Appends a child; a leaf becomes a node.
    void addChild(std::shared_ptr<TagTree> child);

    // Every descendant of type node, a node before its own descendants.
    std::vector<std::shared_ptr<TagTree>> branchNodes() const;
    // The descendants whose children are all leaves, depth first: one
    // without children is not listed, and one with a node or group among its
    // children is not listed but its own descendants are searched.
    std::vector<std::shared_ptr<TagTree>> leafParents() const;

    // "+Title" for a group, the display name for a tag, followed by a space
    // and "[child, child]" when there are children.
    std::string description() const;

private:
    NodeType type_;
    std::optional<Group> group_;
    std::optional<Tag> tag_;
    std::vector<std::shared_ptr<TagTree>> children_;
};

} // namespace glyphora
