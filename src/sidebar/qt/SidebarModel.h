#pragma once
// The sidebar's tree as an item model: one column, one row per group or tag
// of a TagTree (the root itself is invisible). The model keeps its own
// mirror of the tree as it was when the rows were made, so a builder that
// refills a node between reloads never changes rows behind the view's back;
// reloadChildren() brings one node's rows up to date.
//
// Drags: a tag row yields its tag in the drag's payload (groups yield
// nothing). Drops: validateDrop() decides with sidebarDropOperation() for a
// hovered place and keeps the place to show, possibly another one than the
// hovered (the drop highlight); acceptDrop() decides again for the place
// shown and hands an accepted drop to onDrop. The view calls both with what
// it read of the drag event; canDropMimeData()/dropMimeData() serve drags
// known only by their payload (no source, so no tags).
//
// Main thread only.

#include "library/TagTree.h"
#include "sidebar/SidebarDrop.h"
#include "sidebar/qt/SidebarDragData.h"

#include <QAbstractItemModel>
#include <QPersistentModelIndex>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace glyphora {

class SidebarModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    // The node type (TagTree::NodeType) and the stored tag name of a row.
    static constexpr int nodeTypeRole = Qt::UserRole + 1;
    static constexpr int tagNameRole = Qt::UserRole + 2;

    // Where a drop shows: on a row (childIndex -1), in the gap before a
    // child of a row or of the outline, or on the outline as a whole
    // (no item, childIndex -1).
    struct DropPlace {
        QPersistentModelIndex item;
        int childIndex = -1;
        bool isWholeOutline() const { return !item.isValid() && childIndex == -1; }
        friend bool operator==(const DropPlace&, const DropPlace&) = default;
    };

    explicit SidebarModel(QObject* parent = nullptr);
    ~SidebarModel() override;

    // Shows the tree (none: nothing), resetting the model.
    void setRoot(std::shared_ptr<TagTree> root);
    const std::shared_ptr<TagTree>& root() const { return root_; }
    // The node of a row; null for an invalid index.
    std::shared_ptr<TagTree> node(const QModelIndex& index) const;
    // The row of a node shown by the model; invalid when it is not among them.
    QModelIndex indexOf(const TagTree* node) const;
    // Makes the node's rows again from its current children.
    void reloadChildren(const TagTree* node);
    // Adds rows for up to `count` more of the node's children, after the
    // rows it has (those must be the first of its current children), each
    // without rows for its own children; how many were added.
    std::size_t appendChildren(const TagTree* node, std::size_t count);
    // Makes room for about `rows` more rows at once.
    void reserveRows(std::size_t rows) { entries_.reserve(entries_.size() + rows); }

    // Performs an accepted drop: the drag, the tag it acts on (none for the
    // sidebar as a whole) and the operation; answers whether it did anything.
    std::function<bool(const SidebarDragData&, const std::optional<Tag>&, DragOperation)> onDrop;
    // Told the operation of every validation, refusals included.
    std::function<void(DragOperation)> onDragOperation;
    // The title a row shows when it differs from its tag's name (a row
    // selected as its inverse reads "Not …"); none: the name. Assistive
    // technologies read the row by it (Qt::AccessibleTextRole).
    std::function<std::optional<QString>(const QModelIndex&)> shownTitle;

    // The decision for the drag hovering at `item` (invalid: the outline) and
    // `childIndex`; keeps the place to highlight.
    SidebarDropOperation validateDrop(const SidebarDragData& drag, const QModelIndex& item, int childIndex);
    // Decides again for the place shown and performs an accepted drop; false
    // when refused, without onDrop or when onDrop did nothing.
    bool acceptDrop(const SidebarDragData& drag, const QModelIndex& item, int childIndex);
    // The place the current drag highlights; none when it is refused or gone.
    const std::optional<DropPlace>& dropHighlight() const { return dropHighlight_; }
    void clearDropHighlight();
    // Emitted when the highlighted place or the operation shown there changes.
    Q_SIGNAL void dropHighlightChanged();

    // --- QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    struct Entry;
    Entry* entry(const QModelIndex& index) const;
    void fill(Entry& entry);
    void forget(Entry& entry);
    SidebarDropOperation decide(const SidebarDragData& drag, const QModelIndex& item, int childIndex) const;
    DropPlace placeOf(const SidebarDropOperation& decision, const QModelIndex& item, int childIndex) const;

    std::shared_ptr<TagTree> root_;
    std::unique_ptr<Entry> rootEntry_;
    std::unordered_map<const TagTree*, Entry*> entries_;
    std::optional<DropPlace> dropHighlight_;
    DragOperation highlightOperation_ = DragOperations::none;
};

} // namespace glyphora
