#pragma once
// The one item model every font list follows the store through: it mirrors
// the rows a view was told of (RowOperations) and turns each delivered
// change into the view's row signals: removals, insertions, moves, then
// dataChanged for the rows that show other values. The initial delivery
// resets; an error is logged and changes nothing. It owns no data: the
// store's rows are read through the subclass (a RowOperations::Reader), at
// the store row that RowOperations names for each view row.
//
// Two shapes, as RowOperations: flat (a grid, a table of single fonts) and
// grouped (a header row per group with its faces as child rows, counted
// when the view first asks). A subclass that makes its groups from the whole
// list at once (folders and formats) answers outline(); the model then
// compares outlines by key instead of reading the change's positions.
//
// Subclasses answer data(), columnCount() and the reader; they hear of a
// change before its first step (the store is new, the rows still the old
// ones) and after its last. Main thread only.

#include "lists/RowOperations.h"
#include "storage/CollectionChange.h"
#include "storage/live/Notifier.h"

#include <QAbstractItemModel>

#include <functional>
#include <optional>
#include <vector>

namespace glyphora {

class LiveListModel : public QAbstractItemModel, protected RowOperations::Reader {
    Q_OBJECT

public:
    explicit LiveListModel(RowOperations::Shape shape, QObject* parent = nullptr);
    ~LiveListModel() override;

    // Follows one delivery of the shown rows' live collection.
    void applyChanges(const CollectionChange& change);
    // Follows every change of the rows' collection (rowsNotifier()) after
    // the one the rows show, at once, until stopFollowing() or the model
    // goes; a change the rows missed since they were read shows them anew.
    // The one subscription of a list to its rows' collection.
    void follow();
    void stopFollowing() { subscription_.reset(); }
    bool isFollowing() const { return subscription_ != nullptr; }
    // Shows the rows anew (a reset).
    void reloadRows();

    const RowOperations& rowOperations() const { return rows_; }
    RowOperations::Shape shape() const { return rows_.shape(); }
    // A header row of a grouped list.
    bool isHeader(const QModelIndex& index) const;
    // Whether a row is one of a header row's faces, told without looking up its parent.
    bool isFaceOf(const QModelIndex& row, const QModelIndex& header) const;
    // The store row behind a top-level row, or behind the group of a face.
    std::optional<std::size_t> storeRow(const QModelIndex& index) const;
    // The place of a face among its group's faces; none for a top-level row.
    std::optional<std::size_t> faceRow(const QModelIndex& index) const;
    // The top-level index of a store row; invalid when not shown.
    QModelIndex indexOfStoreRow(std::size_t row, int column = 0) const;
    // Reads the keys of these top-level rows, so that they keep what the
    // view holds by row when they move (a view that asks for no indexes).
    void noteShown(std::size_t first, std::size_t last);
    // Top-level rows that go in several runs go as one: those that stay are
    // put first in one layout change, then the rest go together. Qt updates
    // every index a view keeps (an open group, a span) at each run that
    // goes, and walks a table that only grows, so once a large selection
    // has been made, each run costs several times what it did. A view asks
    // for this. Through a layout change Qt's selection keeps one index for
    // every selected row, so the view holds its selection aside while the
    // rows move (HeldSelection) and puts it back before the rest go.
    struct Gathering {
        // Whether the rows may go as one now.
        std::function<bool()> allowed;
        // Before the rows move; may be empty.
        std::function<void()> before;
        // Once they moved, before those that go are taken away: `to` gives
        // every top-level row its new row, and those at `kept` and after go.
        // May be empty.
        std::function<void(const std::vector<std::size_t>& to, std::size_t kept)> after;
    };
    void setGathersRemovals(Gathering gathering) { gathering_ = std::move(gathering); }
    void setGathersRemovals(std::function<bool()> allowed) { gathering_ = {std::move(allowed), {}, {}}; }
    // Makes Qt's table of persistent indexes fit what it holds when most of
    // it is empty (a large selection was let go). A change of the rows does
    // it too; a view asks for it once the indexes went, so that the next
    // change, a letter typed into the search, does not pay for it.
    void fitHeldIndexes();

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;

signals:
    // The steps of one change were applied: every row stands where the store
    // has it (a view that lays out itself does so once per change).
    void changeApplied();

protected:
    // The notifier of the collection the rows are read from; none for rows
    // that follow nothing.
    virtual Notifier* rowsNotifier() const { return nullptr; }
    // A list whose groups are made from the whole list (by folder and
    // format) gives them here, knowing which store rows a change modified
    // (their new places); none: groups follow the store rows.
    virtual std::optional<std::vector<RowOperations::OutlineGroup>>
    outline(const std::vector<std::size_t>& modifiedRows);
    // The key of a top-level row, read when it was not.
    const RowKey& rowKey(std::size_t row) const;
    // Another source of the same rows (a new filter or order of the list)
    // takes the old one's place: `swap` puts it in place in the subclass.
    // The view then hears of the new source's rows as one change against
    // the shown ones, compared by key (groups made whole: by their
    // outlines), so that rows that stay keep what the view holds of them (a
    // selection, an open group) and only rows that came, went or show
    // otherwise are painted again. The rows follow the new source when they
    // followed the old one.
    void replaceSource(const std::function<void()>& swap);
    // How a row whose key both sources have shows from the new source (its
    // row there, and the row as shown; RowOperations::Swapped). The same by
    // default.
    virtual RowOperations::Swapped swappedRow(std::size_t row, const ListRow& shown);
    // Around a change or a reset; the store is already in its new state.
    // A reset hears of both.
    virtual void rowsWillReset() {}
    virtual void rowsWillChange() {}
    virtual void rowsDidChange() {}
    // Rows of a change go: every view has heard so (rowsAboutToBeRemoved)
    // and the rows are still the old ones.
    virtual void rowsWillBeRemoved(const QModelIndex& /*parent*/, int /*first*/, int /*last*/) {}

private:
    void run(const std::vector<RowStep>& steps);
    // Whether these steps are top-level removals that setGathersRemovals asks to gather.
    bool gathers(const std::vector<RowStep>& steps) const;
    void removeGathered(const std::vector<RowStep>& steps);

    // Reading a key or counting faces as the view asks changes no row the view knows.
    mutable RowOperations rows_;
    Gathering gathering_;
    // The collection's version that the rows show.
    Notifier::Version shownVersion_ = 0;
    Notifier::SubscriptionPtr subscription_;
};

} // namespace glyphora
