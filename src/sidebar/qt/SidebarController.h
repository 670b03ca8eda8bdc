#pragma once
// The view controller of the main window's sidebar pane. It installs the
// coordinator's tree in the outline and restores which rows are open, shows
// the coordinator's selection (an inverse on the row of the tag it inverts),
// turns clicks into selection changes (a click shows a source, Ctrl-click
// adds one, Alt-click shows the inverse), loads sub-locations as locations
// open, hands expansion changes to the recorder, keeps the drag highlight of
// the rows, and shows the font count of each selected row.
//
// The rules it applies are Qt-free (sidebar/SidebarOutlineRules.h); the
// outline and its model are given to it. Main thread only.

#include "sidebar/SidebarCoordinator.h"
#include "sidebar/SidebarOutlineRules.h"

#include <QItemSelection>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class QTreeView;

namespace glyphora {

class ContainerCountButton;
class SidebarTreeModel;

class SidebarController : public QWidget, public SidebarControlling {
    Q_OBJECT

public:
    // Takes the outline into its layout; the model must outlive it.
    SidebarController(QTreeView* outline, SidebarTreeModel* model, QWidget* parent = nullptr);
    ~SidebarController() override;

    // Makes this the coordinator's controller and the coordinator its
    // delegate; undone when either goes.
    void attach(const std::shared_ptr<SidebarCoordinator>& coordinator);
    void setDelegate(std::weak_ptr<SidebarControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setExpansionRecorder(std::shared_ptr<SidebarExpansionRecording> recorder) { recorder_ = std::move(recorder); }

    QTreeView* outline() const { return outline_; }
    // The builder whose tree is shown; null before the first reload.
    TagTreeBuilder* tree() const { return tree_; }
    bool isRefreshing() const { return isRefreshing_; }

    // --- SidebarControlling
    void reloadTree() override;
    void applySelection() override;
    std::vector<SidebarTagCell*> tagCells() override;
    std::shared_ptr<Alerting> alerter() override;

    // The node shown at a row of the outline (counted over the open rows).
    std::shared_ptr<TagTree> item(int row) const;
    // None when no tree is shown or it has no node for the tag; -1 when
    // the node is inside a closed row.
    std::optional<int> row(const Tag& tag) const;
    // The tags of the rows, groups left out, in row order.
    std::vector<Tag> tags(const std::vector<int>& rows) const;

    // How a tag's row shows the selection, and its highlight during a drag.
    SidebarSelectedState selectedState(const Tag& tag) const;
    TagHighlight highlight(const Tag& tag) const;

    // The count buttons of the selected rows, top to bottom.
    std::vector<ContainerCountButton*> countButtons() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RowCell;
    class Expansion;

    std::shared_ptr<SidebarControllerDelegate> delegate() const { return delegate_.lock(); }
    // Every open row's index, top to bottom.
    std::vector<QModelIndex> visibleRows() const;
    std::set<int> selectedRows(const std::vector<QModelIndex>& rows) const;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void expansionChanged(const QModelIndex& index, bool collapsed);
    // Lists the sub-locations of a location before it opens; reloads it when they changed.
    void loadLocations(const std::shared_ptr<TagTree>& node, bool deep);
    void setCellHighlight(const Tag& tag, TagHighlight highlight);
    void updateCounts();
    void placeCounts();

    QTreeView* outline_;
    SidebarTreeModel* model_;
    std::weak_ptr<SidebarControllerDelegate> delegate_;
    std::weak_ptr<SidebarCoordinator> coordinator_;
    std::shared_ptr<SidebarExpansionRecording> recorder_;
    TagTreeBuilder* tree_ = nullptr;
    bool isRefreshing_ = false;
    bool applyingSelection_ = false;
    std::vector<std::unique_ptr<RowCell>> cells_;
    std::unordered_map<Tag, TagHighlight> highlights_;
    std::map<QPersistentModelIndex, QPointer<ContainerCountButton>> counts_;
    std::shared_ptr<Alerting> alerter_;
};

} // namespace glyphora
