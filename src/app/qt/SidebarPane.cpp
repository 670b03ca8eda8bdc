#include "app/qt/SidebarPane.h"

#include "sidebar/SidebarExpansion.h"
#include "sidebar/SidebarIcons.h"
#include "sidebar/qt/NewTagDropContainer.h"
#include "sidebar/qt/SidebarController.h"
#include "sidebar/qt/SidebarDelegate.h"
#include "sidebar/qt/SidebarModel.h"
#include "sidebar/qt/SidebarModelTree.h"
#include "sidebar/qt/SidebarOutlineView.h"
#include "sidebar/qt/TagNamingPopovers.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/base/qt/UiText.h"

#include <QMenu>

#include <algorithm>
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
      controller_(nullptr),
      strip_(new NewTagDropContainer(&pane)),
      newButton_(new ColorButton)
{
    outline_->setModel(model_);
    controller_ = new SidebarController(outline_, tree_.get(), &pane);
    auto* layout = new QVBoxLayout(&pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(controller_, 1);
    layout->addWidget(strip_);
    delegate_->attach(*outline_);

    // The new button: a click offers Import Fonts or New Tag; its menu
    // (right click) the context menu's New Tag and Import.
    newButton_->setBordered(false);
    newButton_->setImage(ImageResourceCache::shared().image(SidebarIcons::addSmall(), toQColor(Theme::current().Label)),
                         true);
    newButton_->setToolTip(uiText("sidebar.newtag", "New Tag", "Sidebar new tag button"));
    // Tab reaches it after the outline; a click leaves the focus where it was.
    newButton_->setFocusPolicy(Qt::TabFocus);
    outline_->setAccessibleName(uiText("sidebar.outline.name", "Sources and Tags",
                                       "Name of the sidebar's list for screen readers"));
    strip_->setButton(newButton_);
    strip_->setFixedHeight(std::max(newButton_->sizeHint().height(), 20) + 10);
    controller_->setNewButton(*newButton_);
    connect(newButton_, &QAbstractButton::clicked, this, [this] { controller_->commands().perform("onNew", {}); });
    newButton_->alternateAction = [this] {
        if (QMenu* menu = controller_->contextMenu(-1, {})) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(newButton_->mapToGlobal(QPoint(0, newButton_->height())));
        }
    };
    strip_->performDrop = [this](DroppedItems items) { return controller_->popovers()->performDrop(std::move(items)); };

    // Context menus and commands are the controller's; the user's expansions
    // and collapses are remembered across launches.
    delegate_->onShowContextMenu = [this](int row, const std::set<int>& rows) {
        return controller_ ? controller_->contextMenu(row, rows) : nullptr;
    };
    delegate_->onReclickSelected = [this](int row, bool alternate) {
        if (controller_)
            controller_->reclick(row, alternate);
    };
    controller_->setExpansionRecorder(std::make_shared<SidebarExpansion>());
    // A location about to open lists its sub-locations first (all the way
    // down when its children open too), so that they show as it opens.
    delegate_->onWillExpand = [this](const std::shared_ptr<TagTree>& item, bool children) {
        if (controller_)
            controller_->willExpand(item, children);
    };
    // Once a row opened or closed: the change is remembered, and a location
    // opened with its children lists the folders below its deepest rows.
    delegate_->onCollapsed = [this](const std::shared_ptr<TagTree>& item, bool collapsed, bool children) {
        if (controller_)
            controller_->didCollapse(item, collapsed, children);
    };

    // The rows draw the coordinator's selection (an inverse on the row of the
    // tag it inverts) and the drag highlight the controller keeps. Selection
    // changes and the counts of selected rows are the controller's.
    std::weak_ptr<SidebarCoordinator> weak = coordinator_;
    // A row made for a tag reads the controller's rule, which asks the
    // outline too: "User" and "System" both have rows, and the one not
    // selected must not take the other's title and count.
    delegate_->isSelected = [this](const Tag& tag) -> std::pair<bool, bool> {
        if (!controller_)
            return {false, false};
        const SidebarSelectedState state = controller_->selectedState(tag);
        return {state.selected, state.secondary};
    };
    // A row selected by a command or the keys shows the selection and its count.
    controller_->showSelectedRow = [this](const QModelIndex& row, bool secondary) {
        if (TagCellView* cell = delegate_->existingTagCell(row))
            delegate_->select(*cell, TagCellState::State::selected(secondary ? TagCellState::Selection::secondary
                                                                              : TagCellState::Selection::primary));
    };
    delegate_->isHighlighted = [this](const Tag& tag) { return cellHighlight(controller_->highlight(tag)); };
    // A selected row counts the fonts of its tag.
    delegate_->getContainer = [weak](const Tag& tag) -> std::shared_ptr<Container> {
        auto coordinator = weak.lock();
        return coordinator ? coordinator->container(tag) : nullptr;
    };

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
