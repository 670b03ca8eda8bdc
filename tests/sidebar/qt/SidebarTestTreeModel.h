#pragma once
// An item model over the sidebar's tag tree for the tests and benchmarks of
// the sidebar's view controller, which is given its model.

#include "library/TagTree.h"
#include "sidebar/qt/SidebarTreeModel.h"

#include <QAbstractItemModel>
#include <QString>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace glyphora::testing {

// The least item model over the tag tree: it keeps its own copy of each
// node's children, so that replacing them is told to the view as removals
// and insertions of rows.
class SidebarTestTreeModel final : public QAbstractItemModel, public SidebarTreeModel {
public:
    QAbstractItemModel* itemModel() override { return this; }
    void setRoot(std::shared_ptr<TagTree> root) override
    {
        beginResetModel();
        root_ = std::move(root);
        children_.clear();
        parents_.clear();
        if (root_)
            mirror(*root_);
        endResetModel();
    }
    std::shared_ptr<TagTree> root() const override { return root_; }
    QModelIndex indexOf(const TagTree& node) const override
    {
        const auto parent = parents_.find(&node);
        if (parent == parents_.end())
            return {};
        const auto& siblings = children_.at(parent->second);
        for (std::size_t row = 0; row < siblings.size(); ++row)
            if (siblings[row].get() == &node)
                return createIndex(int(row), 0, const_cast<TagTree*>(&node));
        return {};
    }
    std::shared_ptr<TagTree> node(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return nullptr;
        const auto* item = static_cast<const TagTree*>(index.internalPointer());
        return children_.at(parents_.at(item))[std::size_t(index.row())];
    }
    void reloadChildren(const std::shared_ptr<TagTree>& node) override
    {
        const QModelIndex index = indexOf(*node);
        auto& shown = children_[node.get()];
        if (!shown.empty()) {
            beginRemoveRows(index, 0, int(shown.size()) - 1);
            shown.clear();
            endRemoveRows();
        }
        if (!node->children().empty()) {
            beginInsertRows(index, 0, int(node->children().size()) - 1);
            mirror(*node);
            endInsertRows();
        }
    }

    std::size_t appendChildren(const std::shared_ptr<TagTree>& node, std::size_t count) override
    {
        const QModelIndex index = node == root_ ? QModelIndex() : indexOf(*node);
        auto& shown = children_[node.get()];
        const std::size_t first = shown.size();
        const std::size_t end = std::min(node->children().size(), first + count);
        if (end <= first)
            return 0;
        beginInsertRows(index, int(first), int(end) - 1);
        for (std::size_t row = first; row < end; ++row) {
            const auto& child = node->children()[row];
            shown.push_back(child);
            parents_[child.get()] = node.get();
            children_[child.get()].clear();
        }
        endInsertRows();
        return end - first;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        const TagTree* owner = parent.isValid() ? static_cast<const TagTree*>(parent.internalPointer()) : root_.get();
        const auto found = owner ? children_.find(owner) : children_.end();
        if (found == children_.end() || row < 0 || std::size_t(row) >= found->second.size() || column != 0)
            return {};
        return createIndex(row, column, found->second[std::size_t(row)].get());
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid())
            return {};
        const TagTree* owner = parents_.at(static_cast<const TagTree*>(child.internalPointer()));
        return owner == root_.get() ? QModelIndex() : indexOf(*owner);
    }
    int rowCount(const QModelIndex& parent) const override
    {
        const TagTree* owner = parent.isValid() ? static_cast<const TagTree*>(parent.internalPointer()) : root_.get();
        const auto found = owner ? children_.find(owner) : children_.end();
        return found == children_.end() ? 0 : int(found->second.size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        auto item = node(index);
        return QString::fromStdString(item->tag() ? item->tag()->displayName() : item->group()->title);
    }

private:
    void mirror(const TagTree& node)
    {
        auto& shown = children_[&node];
        shown = node.children();
        for (const auto& child : shown) {
            parents_[child.get()] = &node;
            mirror(*child);
        }
    }

    std::shared_ptr<TagTree> root_;
    std::unordered_map<const TagTree*, std::vector<std::shared_ptr<TagTree>>> children_;
    std::unordered_map<const TagTree*, const TagTree*> parents_;
};

} // namespace glyphora::testing
