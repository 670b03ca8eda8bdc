#include "app/qt/SidebarPane.h"

#include "sidebar/qt/SidebarController.h"
#include "sidebar/qt/SidebarDelegate.h"
#include "sidebar/qt/SidebarModel.h"
#include "sidebar/qt/SidebarModelTree.h"
#include "sidebar/qt/SidebarOutlineView.h"
#include "ui/qt/ContainerView.h"

#include <QVBoxLayout>

namespace glyphora {

namespace {

SidebarDrop sidebarDropOf(const SidebarDragData& drag)
{
    SidebarDrop drop;
    drop.tags = drag.info.tags;
    drop.fontIDs = drag.fontIDs;
    for (const auto& file : drag.files)
        drop.filePaths.push_back(file.string());
    return drop;
}

TagCellState::Highlight cellHighlight(TagHighlight highlight)
{
    switch (highlight) {
    case TagHighlight::inactive:
        return TagCellState::Highlight::inactive;
    case TagHighlight::highlighted:
        return TagCellState::Highlight::highlighted;
    case TagHighlight::none:
        break;
    }
    return TagCellState::Highlight::none;
}

} // namespace

SidebarPane::SidebarPane(ContainerView& pane, std::shared_ptr<SidebarCoordinator> coordinator)
    : QObject(&pane),
      coordinator_(std::move(coordinator)),
      model_(new SidebarModel(this)),
      tree_(std::make_unique<SidebarModelTree>(*model_)),
      outline_(new SidebarOutlineView(&pane)),
      delegate_(new SidebarDelegate(this)),
      controller_(nullptr)
{
    outline_->setModel(model_);
    controller_ = new SidebarController(outline_, tree_.get(), &pane);
    auto* layout = new QVBoxLayout(&pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller_);
    delegate_->attach(*outline_);

    // The rows draw the coordinator's selection (an inverse on the row of the
    // tag it inverts) and the drag highlight the controller keeps. Selection
    // changes and the counts of selected rows are the controller's.
    std::weak_ptr<SidebarCoordinator> weak = coordinator_;
    delegate_->isSelected = [weak](const Tag& tag) -> std::pair<bool, bool> {
        auto coordinator = weak.lock();
        if (!coordinator)
            return {false, false};
        const auto& selection = coordinator->selection();
        if (selection.contains(tag))
            return {true, false};
        if (selection.contains(SidebarCoordinator::counterpart(tag)))
            return {true, true};
        return {false, false};
    };
    delegate_->isHighlighted = [this](const Tag& tag) { return cellHighlight(controller_->highlight(tag)); };

    model_->onDragOperation = [this](DragOperation operation) { delegate_->dragOperation = operation; };
    model_->onDrop = [weak](const SidebarDragData& drag, const std::optional<Tag>& target, DragOperation operation) {
        auto coordinator = weak.lock();
        return coordinator && coordinator->performDrop(sidebarDropOf(drag), target, operation);
    };
    outline_->onDragEntered = [weak](const SidebarDragData& drag) {
        auto coordinator = weak.lock();
        if (auto app = coordinator ? coordinator->coordinatorDelegate() : nullptr)
            app->updateDraggingType(sidebarDropOf(drag));
    };
    outline_->onDragExited = [this, weak] {
        delegate_->dragOperation = DragOperations::none;
        auto coordinator = weak.lock();
        if (auto app = coordinator ? coordinator->coordinatorDelegate() : nullptr)
            app->clearDraggingType();
    };
    outline_->onDragEnded = [this, weak](const SidebarDragData&) {
        delegate_->dragOperation = DragOperations::none;
        auto coordinator = weak.lock();
        if (auto app = coordinator ? coordinator->coordinatorDelegate() : nullptr) {
            app->clearDraggingType();
            app->relinquishDrag();
        }
    };

    if (coordinator_) {
        controller_->attach(coordinator_);
        controller_->reloadTree();
    }
}

SidebarPane::~SidebarPane()
{
    // The controller and the outline go before the model and the delegate they use.
    delete controller_.data();
}

} // namespace glyphora
