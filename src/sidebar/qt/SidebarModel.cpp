#include "sidebar/qt/SidebarModel.h"

#include "sidebar/qt/TagMimeData.h"
#include "ui/base/qt/QtConversions.h"

#include <QMimeData>

#include <algorithm>

namespace glyphora {

struct SidebarModel::Entry {
    std::shared_ptr<TagTree> node;
    Entry* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Entry>> children;
};

SidebarModel::SidebarModel(QObject* parent) : QAbstractItemModel(parent) {}

SidebarModel::~SidebarModel() = default;

void SidebarModel::fill(Entry& entry)
{
    entries_[entry.node.get()] = &entry;
    entry.children.clear();
    int row = 0;
    for (const auto& child : entry.node->children()) {
        auto made = std::make_unique<Entry>();
        made->node = child;
        made->parent = &entry;
        made->row = row++;
        fill(*made);
        entry.children.push_back(std::move(made));
    }
}

void SidebarModel::forget(Entry& entry)
{
    for (auto& child : entry.children) {
        forget(*child);
        auto found = entries_.find(child->node.get());
        if (found != entries_.end() && found->second == child.get())
            entries_.erase(found);
    }
    entry.children.clear();
}

void SidebarModel::setRoot(std::shared_ptr<TagTree> root)
{
    beginResetModel();
    dropHighlight_.reset();
    entries_.clear();
    rootEntry_.reset();
    root_ = std::move(root);
    if (root_) {
        rootEntry_ = std::make_unique<Entry>();
        rootEntry_->node = root_;
        fill(*rootEntry_);
    }
    endResetModel();
}

SidebarModel::Entry* SidebarModel::entry(const QModelIndex& index) const
{
    if (!index.isValid())
        return rootEntry_.get();
    return static_cast<Entry*>(index.internalPointer());
}

std::shared_ptr<TagTree> SidebarModel::node(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return entry(index)->node;
}

QModelIndex SidebarModel::indexOf(const TagTree* node) const
{
    auto found = entries_.find(node);
    if (found == entries_.end() || found->second == rootEntry_.get())
        return {};
    return createIndex(found->second->row, 0, found->second);
}

void SidebarModel::reloadChildren(const TagTree* node)
{
    auto found = entries_.find(node);
    if (found == entries_.end())
        return;
    Entry& target = *found->second;
    const QModelIndex parent = target.parent ? createIndex(target.row, 0, &target) : QModelIndex();
    if (!target.children.empty()) {
        beginRemoveRows(parent, 0, int(target.children.size()) - 1);
        forget(target);
        endRemoveRows();
    }
    if (!node->children().empty()) {
        beginInsertRows(parent, 0, int(node->children().size()) - 1);
        fill(target);
        endInsertRows();
    }
}

std::size_t SidebarModel::appendChildren(const TagTree* node, std::size_t count)
{
    auto found = entries_.find(node);
    if (found == entries_.end())
        return 0;
    Entry& target = *found->second;
    const auto& children = node->children();
    const std::size_t first = target.children.size();
    const std::size_t end = std::min(children.size(), first + count);
    if (end <= first)
        return 0;
    const QModelIndex parent = target.parent ? createIndex(target.row, 0, &target) : QModelIndex();
    beginInsertRows(parent, int(first), int(end) - 1);
    for (std::size_t row = first; row < end; ++row) {
        auto made = std::make_unique<Entry>();
        made->node = children[row];
        made->parent = &target;
        made->row = int(row);
        entries_[made->node.get()] = made.get();
        target.children.push_back(std::move(made));
    }
    endInsertRows();
    return end - first;
}

QModelIndex SidebarModel::index(int row, int column, const QModelIndex& parent) const
{
    const Entry* owner = entry(parent);
    if (!owner || column != 0 || row < 0 || row >= int(owner->children.size()))
        return {};
    return createIndex(row, 0, owner->children[row].get());
}

QModelIndex SidebarModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    Entry* owner = entry(child)->parent;
    if (!owner || owner == rootEntry_.get())
        return {};
    return createIndex(owner->row, 0, owner);
}

int SidebarModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Entry* owner = entry(parent);
    return owner ? int(owner->children.size()) : 0;
}

int SidebarModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool SidebarModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    const auto item = node(index);
    if (!item)
        return {};
    switch (role) {
    case Qt::AccessibleTextRole:
        if (shownTitle)
            if (std::optional<QString> shown = shownTitle(index))
                return *shown;
        [[fallthrough]];
    case Qt::DisplayRole:
        if (const auto* group = item->group())
            return toQString(group->title);
        return toQString(item->tag()->displayName());
    case nodeTypeRole: return static_cast<int>(item->type());
    case tagNameRole: return item->tag() ? toQString(item->tag()->name()) : QVariant();
    default: return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const
{
    const auto item = node(index);
    if (!item)
        return Qt::ItemIsDropEnabled;
    if (item->type() == TagTree::NodeType::group)
        return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (item->type() == TagTree::NodeType::leaf)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QStringList SidebarModel::mimeTypes() const
{
    return {tagMimeType};
}

QMimeData* SidebarModel::mimeData(const QModelIndexList& indexes) const
{
    std::vector<std::string> names;
    for (const QModelIndex& index : indexes)
        if (const auto item = node(index); item && item->tag())
            names.push_back(item->tag()->name());
    if (names.empty())
        return nullptr;
    auto* data = new QMimeData;
    setTagNames(*data, names);
    return data;
}

Qt::DropActions SidebarModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions SidebarModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

SidebarDropOperation SidebarModel::decide(const SidebarDragData& drag, const QModelIndex& item, int childIndex) const
{
    return sidebarDropOperation(item.isValid() ? node(item).get() : nullptr, childIndex, drag.info);
}

SidebarModel::DropPlace SidebarModel::placeOf(const SidebarDropOperation& decision, const QModelIndex& item,
                                              int childIndex) const
{
    if (!decision.retarget)
        return {QPersistentModelIndex(item), childIndex};
    return {QPersistentModelIndex(indexOf(decision.retarget->item)), decision.retarget->index};
}

SidebarDropOperation SidebarModel::validateDrop(const SidebarDragData& drag, const QModelIndex& item, int childIndex)
{
    const SidebarDropOperation decision = decide(drag, item, childIndex);
    std::optional<DropPlace> place;
    if (decision.operation != DragOperations::none)
        place = placeOf(decision, item, childIndex);
    // The operation first: the highlighted row shows its feedback by it.
    if (onDragOperation)
        onDragOperation(decision.operation);
    if (place != dropHighlight_ || decision.operation != highlightOperation_) {
        dropHighlight_ = place;
        highlightOperation_ = decision.operation;
        emit dropHighlightChanged();
    }
    return decision;
}

bool SidebarModel::acceptDrop(const SidebarDragData& drag, const QModelIndex& item, int childIndex)
{
    if (!onDrop)
        return false;
    SidebarDropOperation decision = decide(drag, item, childIndex);
    // The place shown decides, as the drop lands where it was highlighted.
    if (decision.retarget) {
        const QModelIndex shown = indexOf(decision.retarget->item);
        decision = sidebarDropOperation(shown.isValid() ? node(shown).get() : nullptr, decision.retarget->index,
                                        drag.info);
    }
    if (decision.operation == DragOperations::none)
        return false;
    return onDrop(drag, decision.sink, decision.operation);
}

void SidebarModel::clearDropHighlight()
{
    if (!dropHighlight_)
        return;
    dropHighlight_.reset();
    highlightOperation_ = DragOperations::none;
    emit dropHighlightChanged();
}

bool SidebarModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) const
{
    const SidebarDragData drag = SidebarDragData::read(data, nullptr, Qt::NoModifier);
    return decide(drag, parent, row).operation != DragOperations::none;
}

bool SidebarModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    return acceptDrop(SidebarDragData::read(data, nullptr, Qt::NoModifier), parent, row);
}

} // namespace glyphora
