#pragma once
// The main window's sidebar: the sidebar outline over the library's tag tree
// in the split view's sidebar pane, run by the sidebar's coordinator through
// its view controller. The coordinator builds the tree and keeps the
// selection; the controller installs the tree, shows the selection and turns
// clicks into selection changes; the delegate draws the rows; drops on the
// outline end in the coordinator.
//
// Main thread only.

#include "sidebar/SidebarCoordinator.h"
#include "sidebar/qt/SidebarController.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace glyphora {

class ColorButton;
class ContainerView;
class NewTagDropContainer;
class SidebarDelegate;
class SidebarModel;
class SidebarModelTree;
class SidebarOutlineView;

class SidebarPane final : public QObject {
public:
    // The views go into `pane`, which outlives this object.
    SidebarPane(ContainerView& pane, std::shared_ptr<SidebarCoordinator> coordinator);
    ~SidebarPane() override;

    SidebarOutlineView& outline() const { return *outline_; }
    SidebarModel& model() const { return *model_; }
    SidebarDelegate& delegate() const { return *delegate_; }
    SidebarController& controller() const { return *controller_; }
    // The strip below the outline: the new button, and the area where fonts
    // dropped are tagged with a tag named then.
    NewTagDropContainer& newTagStrip() const { return *strip_; }
    ColorButton& newButton() const { return *newButton_; }
    const std::shared_ptr<SidebarCoordinator>& coordinator() const { return coordinator_; }

private:
    std::shared_ptr<SidebarCoordinator> coordinator_;
    SidebarModel* model_;
    std::unique_ptr<SidebarModelTree> tree_;
    SidebarOutlineView* outline_;
    SidebarDelegate* delegate_;
    QPointer<SidebarController> controller_;
    NewTagDropContainer* strip_;
    ColorButton* newButton_;
};

} // namespace glyphora
