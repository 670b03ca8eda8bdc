#include "sidebar/qt/SidebarController.h"

#include "foundation/Preferences.h"
#include "library/TagTree.h"
#include "library/TagTreeBuilder.h"
#include "ui/menus/qt/MenuEntryRenderer.h"
#include "sidebar/qt/SidebarOutlineView.h"
#include "sidebar/qt/SidebarTreeModel.h"
#include "sidebar/qt/TagNamingPopovers.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/base/qt/QtConversions.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <unordered_map>

namespace glyphora {

// A loaded tag row, as the coordinator's drag feedback sees it.
class SidebarController::RowCell final : public SidebarTagCell {
public:
    RowCell(SidebarController& controller, Tag tag) : controller_(controller), tag_(std::move(tag)) {}
    std::optional<Tag> fontTag() const override { return tag_; }
    void setHighlight(TagHighlight highlight) override { controller_.setCellHighlight(tag_, highlight); }

private:
    SidebarController& controller_;
    Tag tag_;
};

// The outline as the reload's expansion rules drive it.
class SidebarController::Expansion final : public SidebarOutlineExpansion {
public:
    explicit Expansion(SidebarController& controller) : controller_(controller) {}
    void expand(const std::shared_ptr<TagTree>& node, bool withDescendants) override
    {
        if (!node)
            return;
        controller_.loadLocations(node, withDescendants);
        const QModelIndex index = controller_.model_->indexOf(*node);
        if (!index.isValid())
            return;
        if (withDescendants)
            controller_.outline_->expandRecursively(index);
        else
            controller_.outline_->expand(index);
    }
    void collapse(const std::shared_ptr<TagTree>& node) override
    {
        if (!node)
            return;
        const QModelIndex index = controller_.model_->indexOf(*node);
        if (index.isValid())
            controller_.outline_->collapse(index);
    }

private:
    SidebarController& controller_;
};

SidebarController::SidebarController(QTreeView* outline, SidebarTreeModel* model, QWidget* parent)
    : QWidget(parent), outline_(outline), model_(model)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(outline_);

    if (outline_->model() != model_->itemModel())
        outline_->setModel(model_->itemModel());
    outline_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outline_->setSelectionBehavior(QAbstractItemView::SelectRows);
    outline_->setHeaderHidden(true);
    outline_->setIndentation(10);

    connect(outline_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SidebarController::selectionChanged);
    connect(outline_, &QTreeView::expanded, this, [this](const QModelIndex& index) { expansionChanged(index, false); });
    connect(outline_, &QTreeView::collapsed, this, [this](const QModelIndex& index) { expansionChanged(index, true); });
    outline_->viewport()->installEventFilter(this);

    commands_.onCreateTag = [this](const std::optional<Tag>& parent) {
        if (popovers_)
            popovers_->showTagNamePopover(parent, [this](const std::optional<std::string>& name) {
                return popovers_ && popovers_->createTag(name);
            });
    };
    commands_.onBeginRename = [this](const Tag& tag, int row) {
        if (popovers_)
            popovers_->beginRename(tag, row);
    };
    commands_.onNew = [this] {
        if (popovers_)
            popovers_->showNewPopover();
    };
}

SidebarController::~SidebarController()
{
    if (auto coordinator = coordinator_.lock(); coordinator && coordinator->controller() == this)
        coordinator->setController(nullptr);
}

void SidebarController::attach(const std::shared_ptr<SidebarCoordinator>& coordinator)
{
    coordinator_ = coordinator;
    delegate_ = coordinator;
    commands_.delegate = coordinator;
    if (popovers_)
        popovers_->delegate = coordinator;
    coordinator->setController(this);
}

void SidebarController::setNewButton(QWidget& button)
{
    popovers_ = std::make_unique<TagNamingPopovers>(button);
    popovers_->delegate = coordinator_;
    popovers_->onImportDirectory = [this] { commands_.perform("onImportDirectory", {}); };
    popovers_->tagCell = [this](int row) -> QWidget* {
        return row >= 0 && row < numberOfRows() ? outline_->viewport() : nullptr;
    };
    popovers_->tagCellRect = [this](int row) {
        const auto rows = visibleRows();
        return row >= 0 && row < static_cast<int>(rows.size()) ? outline_->visualRect(rows[std::size_t(row)]) : QRect();
    };
}

// --- Commands and menus

QMenu* SidebarController::contextMenu(int row, const std::set<int>& rows)
{
    clickedRow_ = row;
    const SidebarContextMenu builder(this, Preferences::shared());
    const auto entries = builder.menu(row, std::vector<int>(rows.begin(), rows.end()));
    if (!entries || entries->empty())
        return nullptr;
    auto* menu = new QMenu(outline_);
    QPointer<SidebarController> self(this);
    addMenuEntries(*menu, *entries, [self](const MenuEntry& entry) {
        if (self)
            self->commands_.perform(entry.action, entry.payload);
    });
    if (makeImportMenu) {
        const QString importTitle = toQString(builder.importItem().title);
        for (QAction* action : menu->actions()) {
            if (!action->menu() || action->text() != importTitle)
                continue;
            if (QMenu* sources = makeImportMenu(menu)) {
                sources->setTitle(importTitle);
                delete action->menu();
                action->setMenu(sources);
            }
        }
    }
    if (makeLocationOptionsMenu && rows.size() <= 1) {
        auto node = item(row);
        if (node && node->tag() && node->tag()->kind() == Tag::Kind::directory) {
            if (QMenu* options = makeLocationOptionsMenu(*node->tag(), menu)) {
                menu->addSeparator();
                menu->addMenu(options);
            }
        }
    }
    return menu;
}

void SidebarController::installSourceMenu(QMenu& menu)
{
    QPointer<SidebarController> self(this);
    QPointer<QMenu> shown(&menu);
    // Closed, the menu holds only the rows whose keys must work; the tags'
    // rows (a library may have 100,000) are made each time it opens, and
    // let go once it has closed.
    auto fill = [self, shown](bool whole) {
        // An open menu keeps its rows until it closes again.
        if (!self || !shown || (!whole && shown->isVisible()))
            return;
        shown->clear();
        addMenuEntries(*shown, whole ? self->commands_.sourceMenu() : self->commands_.sourceMenuKeys(),
                       [self](const MenuEntry& entry) {
                           if (self)
                               self->commands_.perform(entry.action, entry.payload);
                       });
    };
    connect(&menu, &QMenu::aboutToShow, this, [fill] { fill(true); });
    // After the chosen row has run: a menu hides before its row triggers.
    connect(&menu, &QMenu::aboutToHide, this, [this, fill] {
        QMetaObject::invokeMethod(this, [fill] { fill(false); }, Qt::QueuedConnection);
    });
    fill(false);
}

void SidebarController::reclick(int row, bool alternate)
{
    auto delegate = this->delegate();
    auto node = item(row);
    if (!delegate || !node || !node->tag())
        return;
    const Tag& tag = *node->tag();
    const Tag shown = alternate ? SidebarCoordinator::counterpart(tag) : tag;
    if (delegate->selection().contains(shown)) {
        // The selection stays as it is; the coordinator hears of it all the
        // same, so that choosing the source on screen again shows its list.
        delegate->updateSelection({}, {}, false);
        return;
    }
    // Takes the row's tag or its inverse out, whichever is selected.
    delegate->updateSelection({shown}, {tag}, false);
    applySelection();
}

// --- The outline the commands move in

int SidebarController::numberOfRows() const { return static_cast<int>(visibleRows().size()); }

int SidebarController::selectedRow() const
{
    const auto rows = visibleRows();
    const auto selected = selectedRows(rows);
    if (selected.empty())
        return -1;
    const QModelIndex current = outline_->selectionModel()->currentIndex().siblingAtColumn(0);
    const auto found = std::find(rows.begin(), rows.end(), current);
    if (found != rows.end() && selected.contains(static_cast<int>(found - rows.begin())))
        return static_cast<int>(found - rows.begin());
    return *selected.rbegin();
}

bool SidebarController::isExpandable(const TagTree& item) const
{
    if (!item.children().empty())
        return true;
    const QModelIndex index = model_->indexOf(item);
    return index.isValid() && model_->itemModel()->hasChildren(index);
}

bool SidebarController::isExpanded(const TagTree& item) const
{
    const QModelIndex index = model_->indexOf(item);
    return index.isValid() && outline_->isExpanded(index);
}

bool SidebarController::isExpanded(int row) const
{
    auto node = item(row);
    return node && isExpanded(*node);
}

void SidebarController::expand(const std::shared_ptr<TagTree>& item, bool withChildren, bool)
{
    setItemExpanded(item, true, withChildren);
}

void SidebarController::collapse(const std::shared_ptr<TagTree>& item, bool withChildren, bool)
{
    setItemExpanded(item, false, withChildren);
}

void SidebarController::setItemExpanded(const std::shared_ptr<TagTree>& item, bool expanded, bool withChildren)
{
    const QModelIndex index = item ? model_->indexOf(*item) : QModelIndex();
    if (!index.isValid())
        return;
    // The sidebar's outline runs its delegate's hooks around the change.
    if (auto* sidebar = qobject_cast<SidebarOutlineView*>(outline_)) {
        if (expanded)
            sidebar->expandItem(index, withChildren);
        else
            sidebar->collapseItem(index, withChildren);
    } else if (!expanded) {
        outline_->collapse(index);
    } else if (withChildren) {
        outline_->expandRecursively(index);
    } else {
        outline_->expand(index);
    }
}

void SidebarController::scrollRowToVisible(int row)
{
    const auto rows = visibleRows();
    if (row >= 0 && row < static_cast<int>(rows.size()))
        outline_->scrollTo(rows[static_cast<std::size_t>(row)]);
}

std::vector<Tag> SidebarController::appTags() const
{
    auto coordinator = coordinator_.lock();
    return coordinator ? coordinator->appTags() : std::vector<Tag>{};
}

// --- Rows

std::vector<QModelIndex> SidebarController::visibleRows() const
{
    std::vector<QModelIndex> rows;
    const QAbstractItemModel* items = outline_->model();
    if (!items)
        return rows;
    for (QModelIndex index = items->index(0, 0, outline_->rootIndex()); index.isValid();
         index = outline_->indexBelow(index))
        rows.push_back(index);
    return rows;
}

std::shared_ptr<TagTree> SidebarController::item(int row) const
{
    const auto rows = visibleRows();
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return nullptr;
    return model_->node(rows[static_cast<std::size_t>(row)]);
}

std::optional<int> SidebarController::row(const Tag& tag) const
{
    if (!tree_)
        return std::nullopt;
    const auto found = tree_->find(tag);
    if (!found)
        return std::nullopt;
    const QModelIndex index = model_->indexOf(*found);
    const auto rows = visibleRows();
    const auto position = std::find(rows.begin(), rows.end(), index);
    if (!index.isValid() || position == rows.end())
        return -1;
    return static_cast<int>(position - rows.begin());
}

std::vector<Tag> SidebarController::tags(const std::vector<int>& wanted) const
{
    std::vector<int> sorted = wanted;
    std::sort(sorted.begin(), sorted.end());
    const auto rows = visibleRows();
    std::vector<Tag> tags;
    for (int row : sorted) {
        if (row < 0 || row >= static_cast<int>(rows.size()))
            continue;
        auto node = model_->node(rows[static_cast<std::size_t>(row)]);
        if (node && node->tag())
            tags.push_back(*node->tag());
    }
    return tags;
}

std::set<int> SidebarController::selectedRows(const std::vector<QModelIndex>& rows) const
{
    std::set<int> selected;
    const QItemSelectionModel* selection = outline_->selectionModel();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (selection->isSelected(rows[row]))
            selected.insert(static_cast<int>(row));
    return selected;
}

// --- Installing a tree

void SidebarController::reloadTree()
{
    if (fill_) {
        reloadFill();
        return;
    }
    if (!tree_) {
        auto coordinator = coordinator_.lock();
        if (coordinator && coordinator.get() == delegate().get() && startFill(coordinator))
            return;
    }
    isRefreshing_ = true;
    TagTreeBuilder* builder = nullptr;
    if (auto delegate = this->delegate()) {
        builder = &delegate->treeBuilder();
        delegate->updateTree(*builder);
    }
    tree_ = builder;
    model_->setRoot(builder ? builder->root() : nullptr);
    if (builder) {
        Expansion expansion(*this);
        auto kept = restoreSidebarExpansion(expansion, *builder, SidebarExpansionState::stored());
        Preferences::shared().set(kept, Preferences::expandedLocations());
    }
    applySelection();
    isRefreshing_ = false;
}

void SidebarController::restoreExpansion(bool belowTagsOpen)
{
    if (!tree_)
        return;
    // The group opens alone: opening it with its descendants again would
    // walk every row below it.
    class GroupAlone final : public SidebarOutlineExpansion {
    public:
        GroupAlone(SidebarOutlineExpansion& outline, const TagTree* group) : outline_(outline), group_(group) {}
        void expand(const std::shared_ptr<TagTree>& node, bool withDescendants) override
        {
            outline_.expand(node, withDescendants && node.get() != group_);
        }
        void collapse(const std::shared_ptr<TagTree>& node) override { outline_.collapse(node); }

    private:
        SidebarOutlineExpansion& outline_;
        const TagTree* group_;
    };
    Expansion expansion(*this);
    GroupAlone groupAlone(expansion, tree_->tagGroup().get());
    SidebarOutlineExpansion& outline = belowTagsOpen ? static_cast<SidebarOutlineExpansion&>(groupAlone) : expansion;
    auto kept = restoreSidebarExpansion(outline, *tree_, SidebarExpansionState::stored());
    Preferences::shared().set(kept, Preferences::expandedLocations());
}

void SidebarController::loadLocations(const std::shared_ptr<TagTree>& node, bool deep)
{
    if (!tree_)
        return;
    auto counts = [&] {
        std::vector<std::size_t> sizes;
        for (const auto& child : node->children())
            sizes.push_back(child->children().size());
        return sizes;
    };
    const auto before = counts();
    tree_->updateLocations(node, deep);
    if (counts() != before)
        model_->reloadChildren(node);
}

void SidebarController::willExpand(const std::shared_ptr<TagTree>& item, bool deep)
{
    if (item)
        loadLocations(item, deep);
}

void SidebarController::didCollapse(const std::shared_ptr<TagTree>& item, bool collapsed, bool children)
{
    const auto node = item ? item : model_->root();
    if (!node)
        return;
    if (recorder_ && !isRefreshing_)
        recorder_->recordExpansion(*node, collapsed, children);
    if (collapsed)
        return;
    applySelection();
    if (!children)
        return;
    const TagTree::Group* group = node->group();
    const bool locations = group ? group->identifier == TagTreeBuilder::locationGroupIdentifier
                                 : node->tag() && (node->tag()->kind() == Tag::Kind::directory ||
                                                   node->tag()->kind() == Tag::Kind::subdir);
    if (!locations || !tree_)
        return;
    // The rows opened last end in folders listed as leaves: their own
    // subfolders are listed now, so that those rows show they open too.
    for (const auto& parent : node->leafParents()) {
        const std::vector<std::shared_ptr<TagTree>> before = parent->children();
        tree_->updateLocations(parent, false);
        if (parent->children() != before) {
            model_->reloadChildren(parent);
            continue;
        }
        for (const auto& child : parent->children()) {
            if (child->type() != TagTree::NodeType::node)
                continue;
            model_->reloadChildren(child);
        }
    }
}

void SidebarController::expansionChanged(const QModelIndex& index, bool collapsed)
{
    // The sidebar's own outline reports the changes it makes through its
    // hooks, with whether the descendants changed too.
    if (auto* sidebar = qobject_cast<SidebarOutlineView*>(outline_); sidebar && sidebar->isRunningExpansionHooks())
        return;
    auto node = model_->node(index);
    if (!node)
        node = model_->root();
    if (!node)
        return;
    if (recorder_ && !isRefreshing_)
        recorder_->recordExpansion(*node, collapsed, false);
    if (collapsed || isRefreshing_)
        return;
    // A location opened by the user lists its sub-locations now; selected
    // rows that came into view show their state.
    loadLocations(node, false);
    applySelection();
}

// --- Selection

void SidebarController::applySelection()
{
    auto delegate = this->delegate();
    const auto rows = visibleRows();
    QItemSelection selection;
    std::vector<std::pair<QPersistentModelIndex, bool>> shown;
    if (delegate && tree_) {
        std::unordered_map<const TagTree*, int> rowOfNode;
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (auto node = model_->node(rows[row]))
                rowOfNode[node.get()] = static_cast<int>(row);
        auto rowOf = [&](const TagTree& node) {
            const auto found = rowOfNode.find(&node);
            return found == rowOfNode.end() ? -1 : found->second;
        };
        std::unordered_set<Tag> chosen = delegate->selection();
        // While the first tree fills, the user's tags have no rows yet: they
        // are selected once the tags show.
        if (fill_)
            std::erase_if(chosen, [&](const Tag& tag) {
                auto node = tree_->find(tag);
                if (!node)
                    node = tree_->find(SidebarCoordinator::counterpart(tag));
                return node && rowOf(*node) < 0;
            });
        for (const auto& selected : sidebarSelectionRows(chosen, *tree_, rowOf)) {
            const QModelIndex& index = rows[static_cast<std::size_t>(selected.row)];
            selection.select(index, index);
            shown.emplace_back(index, selected.secondary);
        }
    }
    applyingSelection_ = true;
    outline_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    applyingSelection_ = false;
    // A row the outline selected keeps the look its cell had before (only a
    // click says whether it is the inverse): each kept row now shows the
    // selection as the coordinator holds it, with its count.
    if (showSelectedRow)
        for (const auto& [index, secondary] : shown)
            showSelectedRow(index, secondary);
    outline_->viewport()->update();
}

void SidebarController::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (applyingSelection_ || isRefreshing_)
        return;
    auto delegate = this->delegate();
    if (!delegate)
        return;
    const auto rows = visibleRows();
    std::map<QPersistentModelIndex, int> rowOfIndex;
    for (std::size_t row = 0; row < rows.size(); ++row)
        rowOfIndex[rows[row]] = static_cast<int>(row);

    // Tags of the rows the click changed, in row order, groups left out.
    auto collect = [&](const QItemSelection& changed, std::set<int>& changedRows) {
        std::vector<std::pair<int, Tag>> ordered;
        for (const QModelIndex& index : changed.indexes()) {
            if (index.column() != 0)
                continue;
            const auto found = rowOfIndex.find(index);
            const int row = found == rowOfIndex.end() ? -1 : found->second;
            if (row >= 0)
                changedRows.insert(row);
            auto node = model_->node(index);
            if (node && node->tag())
                ordered.emplace_back(row, *node->tag());
        }
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Tag> tags;
        for (auto& [row, tag] : ordered)
            tags.push_back(std::move(tag));
        return tags;
    };
    std::set<int> selectedRowSet;
    std::set<int> deselectedRowSet;
    const auto added = collect(selected, selectedRowSet);
    const auto removed = collect(deselected, deselectedRowSet);
    if (selected.isEmpty() && deselected.isEmpty())
        return;
    const bool alternate = QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    const auto change = sidebarClickChange(added, removed, selectedRowSet, selectedRows(rows), alternate);
    delegate->updateSelection(change.adding, change.removing, change.replacing);
    // Rows the keyboard selected have had no click to set their look.
    showSelectionOnCells();
    outline_->viewport()->update();
}

void SidebarController::showSelectionOnCells()
{
    if (!showSelectedRow)
        return;
    for (const QModelIndex& index : outline_->selectionModel()->selectedRows()) {
        const auto node = model_->node(index);
        if (!node || !node->tag())
            continue;
        const SidebarSelectedState state = selectedState(*node->tag());
        if (state.selected)
            showSelectedRow(index, state.secondary);
    }
}

SidebarSelectedState SidebarController::selectedState(const Tag& tag) const
{
    auto delegate = this->delegate();
    if (!delegate)
        return {};
    // Asked for each row as it is first drawn: the tag's own index answers
    // without a walk over every open row.
    std::optional<bool> rowSelected;
    if (const auto node = tree_ ? tree_->find(tag) : nullptr) {
        const QModelIndex index = model_->indexOf(*node);
        rowSelected = index.isValid() && isShown(index) && outline_->selectionModel()->isSelected(index);
    }
    return sidebarSelectedState(tag, delegate->selection(), rowSelected);
}

bool SidebarController::isShown(const QModelIndex& index) const
{
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        if (!outline_->isExpanded(parent))
            return false;
    return true;
}

// --- Drag feedback

std::vector<SidebarTagCell*> SidebarController::tagCells()
{
    cells_.clear();
    for (const QModelIndex& index : visibleRows()) {
        auto node = model_->node(index);
        if (node && node->tag())
            cells_.push_back(std::make_unique<RowCell>(*this, *node->tag()));
    }
    std::vector<SidebarTagCell*> cells;
    for (const auto& cell : cells_)
        cells.push_back(cell.get());
    return cells;
}

void SidebarController::setCellHighlight(const Tag& tag, TagHighlight highlight)
{
    auto [position, inserted] = highlights_.try_emplace(tag, highlight);
    if (!inserted && position->second == highlight)
        return;
    position->second = highlight;
    outline_->viewport()->update();
}

TagHighlight SidebarController::highlight(const Tag& tag) const
{
    if (const auto found = highlights_.find(tag); found != highlights_.end())
        return found->second;
    // Rows first drawn during a drag take their highlight by the coordinator's rule.
    auto delegate = this->delegate();
    return delegate ? SidebarCoordinator::highlight(tag, delegate->highlights()) : TagHighlight::none;
}

std::shared_ptr<Alerting> SidebarController::alerter()
{
    if (!alerter_) {
        QPointer<SidebarController> self(this);
        alerter_ = std::make_shared<Alerter>([self]() -> QWidget* { return self ? self->window() : nullptr; });
    }
    return alerter_;
}

bool SidebarController::eventFilter(QObject* watched, QEvent* event)
{
    // A double click renames a tag or opens and closes a group's subtree;
    // one on a disclosure triangle only opens or closes its row.
    if (watched == outline_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->position().toPoint();
        auto* sidebar = qobject_cast<SidebarOutlineView*>(outline_);
        const QModelIndex index = outline_->indexAt(point).siblingAtColumn(0);
        if (mouse->button() == Qt::LeftButton && index.isValid() &&
            !(sidebar && sidebar->disclosureRect(index).contains(point))) {
            const auto rows = visibleRows();
            const auto found = std::find(rows.begin(), rows.end(), index);
            clickedRow_ = found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
            QPointer<SidebarController> self(this);
            // After the outline has handled the click itself.
            QMetaObject::invokeMethod(
                this, [self] {
                    if (self)
                        self->commands_.doubleClick();
                },
                Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace glyphora
