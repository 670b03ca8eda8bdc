#pragma once
// What the sidebar's view controller asks of the item model behind its
// outline: a model over the sidebar's tag tree, whose items are the tree's
// nodes. The outline's model implements it beside QAbstractItemModel.

#include <QModelIndex>

#include <cstddef>
#include <memory>

class QAbstractItemModel;

namespace glyphora {

class TagTree;

class SidebarTreeModel {
public:
    virtual ~SidebarTreeModel() = default;
    virtual QAbstractItemModel* itemModel() = 0;
    // Shows the tree below `root` (none: nothing), as one reset of the model.
    virtual void setRoot(std::shared_ptr<TagTree> root) = 0;
    virtual std::shared_ptr<TagTree> root() const = 0;
    // The index of a node of the tree shown; invalid for any other node.
    virtual QModelIndex indexOf(const TagTree& node) const = 0;
    // The node of an index; null for an invalid index.
    virtual std::shared_ptr<TagTree> node(const QModelIndex& index) const = 0;
    // The node's children were replaced: the model shows them anew.
    virtual void reloadChildren(const std::shared_ptr<TagTree>& node) = 0;
    // Shows up to `count` more of a shown node's children after the rows it
    // has, each without rows of its own yet: the children of a node of many
    // rows shown in steps. The rows shown must be the first of its current
    // children. Returns how many rows it added.
    virtual std::size_t appendChildren(const std::shared_ptr<TagTree>& node, std::size_t count) = 0;
    // About `rows` more rows are to be appended: room is made for them at
    // once rather than as they come.
    virtual void reserveRows(std::size_t) {}
};

} // namespace glyphora
