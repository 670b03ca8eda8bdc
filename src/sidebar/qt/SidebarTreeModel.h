#pragma once
// What the sidebar's view controller asks of the item model behind its
// outline: a model over the sidebar's tag tree, whose items are the tree's
// nodes. The outline's model implements it beside QAbstractItemModel.

#include <QModelIndex>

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
};

} // namespace glyphora
