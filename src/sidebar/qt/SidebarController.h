#pragma once
// The view controller of the main window's sidebar pane. It installs the
// coordinator's tree in the outline and restores which rows are open, shows
// the coordinator's selection (an inverse on the row of the tag it inverts),
// turns clicks into selection changes (a click shows a source, Ctrl-click
// adds one, Alt-click shows the inverse), loads sub-locations as locations
// open, hands expansion changes to the recorder and keeps the drag highlight
// of the rows; the rows' cells show the font count of a selected row.
//
// The first tree of a library of many tags is filled in steps from the main
// loop (see reloadTree()), so that the window answers meanwhile.
//
// The rules it applies are Qt-free (sidebar/SidebarOutlineRules.h); the
// outline and its model are given to it. Main thread only.

#include "sidebar/SidebarCommands.h"
#include "sidebar/SidebarContextMenu.h"
#include "sidebar/SidebarCoordinator.h"
#include "sidebar/SidebarOutlineRules.h"

#include <QItemSelection>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class QMenu;
class QTreeView;

namespace glyphora {

class SidebarTreeModel;
class TagNamingPopovers;

// It is also the outline the sidebar's commands move in and the source of
// its context menus: a right click builds the menu of the row and the rows
// it acts on, and a chosen row runs its command, which ends in the
// coordinator or in a naming popover at the new button.
class SidebarController : public QWidget,
                          public SidebarControlling,
                          public SidebarOutline,
                          public SidebarMenuSource {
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
    // Before the user opens a row: a location's sub-locations are listed (all
    // levels when `deep`), and the row made again when they changed.
    void willExpand(const std::shared_ptr<TagTree>& item, bool deep);
    // After the user opened or closed a row (the root for none), `children`
    // when its descendants changed with it: the change is remembered; an
    // opened row shows the selection of the rows it brought into view, and
    // the locations group or a location opened with its children lists the
    // sub-locations below its deepest rows, which then show whether they
    // open in turn.
    void didCollapse(const std::shared_ptr<TagTree>& item, bool collapsed, bool children);

    QTreeView* outline() const { return outline_; }
    // The builder whose tree is shown; null before the first reload.
    TagTreeBuilder* tree() const { return tree_; }
    bool isRefreshing() const { return isRefreshing_; }

    // Whether the first tree of a library of many tags is still filling.
    bool isFilling() const { return fill_ != nullptr; }
    // The program is ending: a fill under way stops where it is.
    void stopFilling();

    // --- SidebarControlling
    // The first tree of a library of more than fillAtOnceTags tags is
    // filled in steps of a few milliseconds from the main loop: its rows of
    // the program's tags and the sources show at once, the tags' group
    // with all of its rows once they are read (off the main thread), placed
    // and opened; a reload asked for meanwhile starts the fill again when
    // the tree it needs has changed. Every other reload is done at once.
    void reloadTree() override;
    static constexpr std::size_t fillAtOnceTags = 2'000;
    void applySelection() override;
    std::vector<SidebarTagCell*> tagCells() override;
    std::shared_ptr<Alerting> alerter() override;

    // The commands of the menus, the new button and double clicks.
    SidebarCommands& commands() { return commands_; }
    // The naming popovers open at the new button; none before it is given.
    void setNewButton(QWidget& button);
    TagNamingPopovers* popovers() const { return popovers_.get(); }
    // The context menu of the row (-1: the empty space below the rows)
    // acting on `rows`, for the caller to show; null when there is none.
    QMenu* contextMenu(int row, const std::set<int>& rows);
    // Makes the import sources' menu that the context menu's Import item
    // opens (the import chooser's); without it that submenu stays empty.
    std::function<QMenu*(QWidget* parent)> makeImportMenu;
    // Makes the submenu of a location's own options (a remote location's
    // "Sync Options"), appended after a separator; none adds nothing.
    std::function<QMenu*(const Tag& location, QWidget* parent)> makeLocationOptionsMenu;
    // Fills the View menu's Source submenu each time it opens: the Quick
    // Collection, the tags, and the moves between rows. Closed, it keeps
    // the rows with keys, so that their keys work then too.
    void installSourceMenu(QMenu& menu);
    // A click on a row that was selected already: an Alt-click shows the
    // inverse of the row's tag, a plain click the tag itself. A click that
    // leaves the selection as it was reports it again.
    void reclick(int row, bool alternate);

    // --- SidebarOutline
    int numberOfRows() const override;
    int selectedRow() const override;
    int clickedRow() const override { return clickedRow_; }
    // The node shown at a row of the outline (counted over the open rows).
    std::shared_ptr<TagTree> item(int row) const override;
    // None when no tree is shown or it has no node for the tag; -1 when
    // the node is inside a closed row.
    std::optional<int> row(const Tag& tag) const override;
    bool isExpandable(const TagTree& item) const override;
    bool isExpanded(const TagTree& item) const override;
    void expand(const std::shared_ptr<TagTree>& item, bool withChildren, bool animated) override;
    void collapse(const std::shared_ptr<TagTree>& item, bool withChildren, bool animated) override;
    void scrollRowToVisible(int row) override;

    // --- SidebarMenuSource
    std::shared_ptr<TagTree> node(int row) const override { return item(row); }
    bool isExpanded(int row) const override;
    bool hasCoordinator() const override { return !coordinator_.expired(); }
    std::vector<Tag> appTags() const override;
    // The import chooser's sources are not offered in this menu yet: empty,
    // as when the chooser cannot be reached.
    MenuEntries importSourceItems() const override { return {}; }
    // Remote locations have no sync items yet.
    MenuEntries remoteItems(const Tag&) const override { return {}; }
    // The tags of the rows, groups left out, in row order.
    std::vector<Tag> tags(const std::vector<int>& rows) const;

    // How a tag's row shows the selection, and its highlight during a drag.
    SidebarSelectedState selectedState(const Tag& tag) const;
    // Told, after applySelection() selected the rows, of each row that shows
    // the selection and whether as the inverse: its cell shows it so.
    std::function<void(const QModelIndex& row, bool secondary)> showSelectedRow;
    TagHighlight highlight(const Tag& tag) const;


protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RowCell;
    class Expansion;
    class Fill;
    // The stepped fill of a first tree of many tags (SidebarFill.cpp):
    // started when the library holds that many, asked to reload while it runs.
    bool startFill(const std::shared_ptr<SidebarCoordinator>& coordinator);
    void reloadFill();

    std::shared_ptr<SidebarControllerDelegate> delegate() const { return delegate_.lock(); }
    // Every open row's index, top to bottom.
    std::vector<QModelIndex> visibleRows() const;
    // Whether every row above the index is open.
    bool isShown(const QModelIndex& index) const;
    std::set<int> selectedRows(const std::vector<QModelIndex>& rows) const;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    // Each selected row's cell shows the selection as the coordinator holds it.
    void showSelectionOnCells();
    void expansionChanged(const QModelIndex& index, bool collapsed);
    void setItemExpanded(const std::shared_ptr<TagTree>& item, bool expanded, bool withChildren);
    // Lists the sub-locations of a location before it opens; reloads it when they changed.
    void loadLocations(const std::shared_ptr<TagTree>& node, bool deep);
    void setCellHighlight(const Tag& tag, TagHighlight highlight);
    // Opens and closes the rows of the tree shown as the preferences
    // remember (restoreSidebarExpansion) and keeps the locations it names;
    // with `belowTagsOpen`, the rows below the tags' group are open already.
    void restoreExpansion(bool belowTagsOpen);

    QTreeView* outline_;
    SidebarTreeModel* model_;
    SidebarCommands commands_{*this};
    std::unique_ptr<TagNamingPopovers> popovers_;
    int clickedRow_ = -1;
    std::weak_ptr<SidebarControllerDelegate> delegate_;
    std::weak_ptr<SidebarCoordinator> coordinator_;
    std::shared_ptr<SidebarExpansionRecording> recorder_;
    TagTreeBuilder* tree_ = nullptr;
    bool isRefreshing_ = false;
    bool applyingSelection_ = false;
    std::vector<std::unique_ptr<RowCell>> cells_;
    std::unordered_map<Tag, TagHighlight> highlights_;
    std::shared_ptr<Alerting> alerter_;
    // A child of this object while the first tree fills.
    Fill* fill_ = nullptr;
};

} // namespace glyphora
