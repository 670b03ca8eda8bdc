#pragma once
// The sidebar's item model as its view controller sees it: SidebarModel
// behind the SidebarTreeModel interface. Main thread only.

#include "sidebar/qt/SidebarModel.h"
#include "sidebar/qt/SidebarTreeModel.h"

namespace glyphora {

class SidebarModelTree final : public SidebarTreeModel {
public:
    // The model outlives this object.
    explicit SidebarModelTree(SidebarModel& model) : model_(model) {}

    QAbstractItemModel* itemModel() override { return &model_; }
    void setRoot(std::shared_ptr<TagTree> root) override { model_.setRoot(std::move(root)); }
    std::shared_ptr<TagTree> root() const override { return model_.root(); }
    QModelIndex indexOf(const TagTree& node) const override { return model_.indexOf(&node); }
    std::shared_ptr<TagTree> node(const QModelIndex& index) const override { return model_.node(index); }
    void reloadChildren(const std::shared_ptr<TagTree>& node) override { model_.reloadChildren(node.get()); }
    std::size_t appendChildren(const std::shared_ptr<TagTree>& node, std::size_t count) override
    {
        return model_.appendChildren(node.get(), count);
    }
    void reserveRows(std::size_t rows) override { model_.reserveRows(rows); }

private:
    SidebarModel& model_;
};

} // namespace glyphora
