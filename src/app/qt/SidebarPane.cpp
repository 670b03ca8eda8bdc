#include "app/qt/SidebarPane.h"

#include "foundation/Preferences.h"
#include "platform/dispatch/DispatchQueue.h"
#include "sidebar/SidebarDrop.h"
#include "sidebar/qt/SidebarDelegate.h"
#include "sidebar/qt/SidebarModel.h"
#include "sidebar/qt/SidebarOutlineView.h"
#include "ui/qt/ContainerView.h"

#include <QVBoxLayout>

#include <algorithm>

namespace glyphora {

namespace {

// The program's own entries at the top of the sidebar, in their order.
std::vector<Tag> appTags()
{
    return {Tag::all(),    Tag::user(),       Tag::inverse(Tag::user()),   Tag::quickCollection(),
            Tag::recent(), Tag::active(),     Tag::tempActive(),           Tag::inverse(Tag::active()),
            Tag::inverse(Tag::tagged())};
}

} // namespace

SidebarPane::SidebarPane(ContainerView& pane, Services services)
    : QObject(&pane),
      services_(std::move(services)),
      model_(new SidebarModel(this)),
      outline_(new SidebarOutlineView(&pane)),
      delegate_(new SidebarDelegate(this))
{
    auto* layout = new QVBoxLayout(&pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outline_);
    outline_->setModel(model_);
    delegate_->attach(*outline_);

    delegate_->isSelected = [this](const Tag& tag) -> std::pair<bool, bool> {
        const auto selection = services_.selection ? services_.selection() : std::vector<Tag>{};
        if (std::find(selection.begin(), selection.end(), tag) != selection.end())
            return {true, false};
        if (std::find(selection.begin(), selection.end(), invertedTag(tag)) != selection.end())
            return {true, true};
        return {false, false};
    };
    delegate_->getContainer = [this](const Tag& tag) -> std::shared_ptr<Container> {
        return services_.storage ? services_.storage->makeContainer(tag) : nullptr;
    };
    delegate_->onClickedRow = [this](int, const std::set<int>& selected, const std::set<int>& deselected,
                                     bool alternate) { clicked(selected, deselected, alternate); };
    delegate_->onWillExpand = [this](const std::shared_ptr<TagTree>& item, bool children) {
        std::vector<std::size_t> before;
        for (const auto& child : item->children())
            before.push_back(child->children().size());
        builder_.updateLocations(item, children);
        std::vector<std::size_t> after;
        for (const auto& child : item->children())
            after.push_back(child->children().size());
        if (before != after)
            model_->reloadChildren(item.get());
    };
    delegate_->onCollapsed = [this](const std::shared_ptr<TagTree>&, bool collapsed, bool) {
        if (!collapsed)
            applySelection();
    };
    model_->onDragOperation = [this](DragOperation operation) { delegate_->dragOperation = operation; };
    model_->onDrop = [this](const SidebarDragData& drag, const std::optional<Tag>& sink, DragOperation operation) {
        return drop(drag.files, sink, operation);
    };
    auto resetOperation = [this] { delegate_->dragOperation = DragOperations::none; };
    outline_->onDragExited = resetOperation;
    outline_->onDragEnded = [resetOperation](const SidebarDragData&) { resetOperation(); };

    if (services_.tagStorage) {
        for (const auto& notifier : {services_.tagStorage->tagNotifier(), services_.tagStorage->directoryNotifier(),
                                     services_.tagStorage->manualImportsNotifier()})
            if (notifier)
                subscriptions_.push_back(notifier->subscribe([this](const CollectionChange&) { scheduleReload(); }));
    }
    reloadTree();
}

SidebarPane::~SidebarPane() = default;

void SidebarPane::scheduleReload()
{
    // Changes that arrive together rebuild the tree once.
    if (reloadPending_)
        return;
    reloadPending_ = true;
    QPointer<SidebarPane> self(this);
    DispatchQueue::main().async([self] {
        if (!self)
            return;
        self->reloadPending_ = false;
        self->reloadTree();
    });
}

void SidebarPane::reloadTree()
{
    if (!services_.tagStorage) {
        model_->setRoot(nullptr);
        return;
    }
    TagStorage& tags = *services_.tagStorage;
    std::vector<Tag> sources = tags.getDirectoryTags();
    std::stable_sort(sources.begin(), sources.end(),
                     [](const Tag& a, const Tag& b) { return a.displayName() < b.displayName(); });
    if (services_.storage && !services_.storage->makeContainer(Tag::manual())->isEmpty())
        sources.insert(sources.begin(), Tag::manual());
    if (Preferences::shared().boolValue(Preferences::importSystemFonts()))
        sources.insert(sources.begin(), Tag::fontBook());
    builder_.build(appTags(), sources, tags.managedUserTags()->objects(), *tags.repo()->realm());
    model_->setRoot(builder_.root());
    outline_->expand(model_->indexOf(builder_.locationGroup().get()));
    outline_->expandRecursively(model_->indexOf(builder_.tagGroup().get()));
    applySelection();
}

void SidebarPane::applySelection()
{
    const auto selection = services_.selection ? services_.selection() : std::vector<Tag>{};
    std::set<int> rows;
    std::vector<std::pair<int, bool>> shown;
    for (const Tag& tag : selection) {
        bool secondary = false;
        QModelIndex index;
        for (const auto& candidate : {tag, invertedTag(tag)}) {
            for (int row = 0; row < outline_->numberOfRows() && !index.isValid(); ++row) {
                const QModelIndex at = outline_->indexForRow(row);
                const auto node = model_->node(at);
                if (node && node->tag() && *node->tag() == candidate)
                    index = at;
            }
            if (index.isValid())
                break;
            secondary = true;
        }
        if (!index.isValid())
            continue;
        rows.insert(outline_->rowForIndex(index));
        shown.emplace_back(outline_->rowForIndex(index), secondary);
    }
    outline_->selectRowNumbers(rows);
    for (const auto& [row, secondary] : shown)
        if (TagCellView* cell = delegate_->tagCell(outline_->indexForRow(row)))
            delegate_->select(*cell, TagCellState::State::selected(secondary ? TagCellState::Selection::secondary
                                                                            : TagCellState::Selection::primary));
}

std::vector<Tag> SidebarPane::tags(const std::set<int>& rows) const
{
    std::vector<Tag> found;
    for (int row : rows)
        if (const auto node = model_->node(outline_->indexForRow(row)); node && node->tag())
            found.push_back(*node->tag());
    return found;
}

void SidebarPane::clicked(const std::set<int>& selected, const std::set<int>& deselected, bool alternate)
{
    std::vector<Tag> added = tags(selected);
    if (alternate)
        for (Tag& tag : added)
            tag = invertedTag(tag);
    const std::vector<Tag> removed = tags(deselected);
    const std::set<int> now = outline_->selectedRowNumbers();
    const bool replacing = std::all_of(now.begin(), now.end(), [&](int row) { return selected.count(row) > 0; });

    std::vector<Tag> next;
    if (!replacing && services_.selection)
        for (const Tag& tag : services_.selection())
            if (std::find(removed.begin(), removed.end(), tag) == removed.end() &&
                std::find(removed.begin(), removed.end(), invertedTag(tag)) == removed.end())
                next.push_back(tag);
    for (const Tag& tag : added)
        if (std::find(next.begin(), next.end(), tag) == next.end())
            next.push_back(tag);
    const bool fallsBack = next.empty();
    if (fallsBack)
        next = {Tag::all()};
    if (services_.select)
        services_.select(std::move(next));
    if (fallsBack)
        applySelection();
}

bool SidebarPane::drop(const std::vector<std::filesystem::path>& files, const std::optional<Tag>& sink,
                       DragOperation operation)
{
    // Fonts and tags dropped on tags are the sidebar coordinator's to handle;
    // files go to the import.
    if (files.empty() || !services_.importer)
        return false;
    std::optional<Tag> tag = sink;
    if (tag && operation == DragOperations::deleteOperation)
        tag = invertedTag(*tag);
    services_.importer->importDroppedFiles(files, tag);
    return true;
}

} // namespace glyphora
