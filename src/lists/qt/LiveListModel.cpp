#include "lists/qt/LiveListModel.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <algorithm>
#include <exception>

// The model's table of persistent indexes is Qt's own: see fitPersistentIndexes.
#include <QtCore/private/qabstractitemmodel_p.h>

namespace glyphora {

namespace {

// Internal ids: a top-level row carries an odd id of its own, a face the
// scrambled serial of its group times two. Qt hashes a model index as
// (row << 4) + column + internal id: with one id shared by every top-level
// row, the persistent indexes of a fully expanded outline (one per group)
// crowd together in the model's hash, and taking the view away, which removes
// them one by one, took tens of seconds at 10,000 families. Scrambling the row
// (an odd multiplier is one-to-one) spreads them. The faces' indexes crowd
// the same way when their ids are the serials themselves: the view keeps one
// for every face of an outline opened whole, and face r of group s and face
// r + 1 of group s - 8 hash alike, so families of several faces filled one
// long run of the hash, and the next list took over a minute to replace the
// view of 10,000 faces. The serial is scrambled too, by an odd multiplier
// and its inverse (both modulo 2^63: the id's low bit is the tag).
constexpr quintptr spread = 0x9E3779B97F4A7C15ull;
// The inverse of `spread` modulo 2^64 (so modulo 2^63 too), by Newton's iteration.
constexpr quintptr inverseOf(quintptr odd)
{
    quintptr inverse = odd; // right in the low 3 bits; each step doubles them
    for (int step = 0; step < 5; ++step)
        inverse *= 2 - odd * inverse;
    return inverse;
}
constexpr quintptr unspread = inverseOf(spread);
static_assert(spread * unspread == 1);
constexpr quintptr serialMask = ~quintptr(0) >> 1;

// Qt keeps every persistent index of a model in one hash table, which grows
// with them and never shrinks; only a reset empties it. A selection of every
// family holds two indexes a family, and more while rows change under it:
// once one click has replaced that selection, the table is many times larger
// than what it holds, for the rest of the session. Every change of the rows
// walks all of it, and each index Qt moves or puts back scans its empty
// buckets to the next entry: after a select-all, the first letter of a
// search took about a third longer. A table that is mostly empty is made to
// fit before a change. One at most three quarters empty is left as it is: a
// table that has only grown is at least half full, and never made to fit.
void fitPersistentIndexes(QAbstractItemModel& model)
{
    auto& indexes = static_cast<QAbstractItemModelPrivate*>(QObjectPrivate::get(&model))->persistent.indexes;
    if (indexes.capacity() > 4 * indexes.size() + 64)
        indexes.squeeze();
}

quintptr topLevelID(int row) { return ((static_cast<quintptr>(row) * spread) << 1) | 1; }
bool isTopLevelID(quintptr id) { return (id & 1) != 0; }
quintptr faceID(std::uint64_t groupSerial) { return (static_cast<quintptr>(groupSerial) * spread) << 1; }
std::uint64_t groupSerial(quintptr id) { return static_cast<std::uint64_t>(((id >> 1) * unspread) & serialMask); }

} // namespace

LiveListModel::LiveListModel(RowOperations::Shape shape, QObject* parent) : QAbstractItemModel(parent), rows_(shape) {}

LiveListModel::~LiveListModel() = default;

std::optional<std::vector<RowOperations::OutlineGroup>> LiveListModel::outline(const std::vector<std::size_t>&)
{
    return std::nullopt;
}

void LiveListModel::reloadRows()
{
    const Notifier* notifier = rowsNotifier();
    shownVersion_ = notifier ? notifier->deliveredVersion() : 0;
    beginResetModel();
    rowsWillReset();
    rowsWillChange();
    if (auto made = outline({}))
        rows_.reset(*made);
    else
        rows_.reset(count());
    rowsDidChange();
    endResetModel();
}

void LiveListModel::follow()
{
    subscription_.reset();
    Notifier* notifier = rowsNotifier();
    if (!notifier)
        return;
    // On the main queue; the subscription ends with this model, and the
    // notifier outlives it (the collection holds it).
    subscription_ = notifier->subscribeCurrent(shownVersion_, [this, notifier](const CollectionChange& change) {
        applyChanges(change);
        shownVersion_ = notifier->deliveredVersion();
    });
}

void LiveListModel::applyChanges(const CollectionChange& change)
{
    if (change.isInitial()) {
        reloadRows();
        return;
    }
    if (const auto* failed = change.asError()) {
        try {
            if (failed->error)
                std::rethrow_exception(failed->error);
        } catch (const std::exception& error) {
            Support::logger().error({"A font list could not follow its fonts", error.what()});
        } catch (...) {
            Support::logger().error({"A font list could not follow its fonts"});
        }
        return;
    }
    const CollectionChange::Update& update = *change.asUpdate();
    if (update.isEmpty())
        return;
    rowsWillChange();
    std::optional<std::vector<RowStep>> steps;
    if (auto made = outline(RowOperations::modifiedAfter(update)))
        steps = rows_.plan(*made);
    else
        steps = rows_.plan(update, *this);
    if (!steps) {
        // A change that does not fit the rows shown: the view starts over.
        Support::logger().error({"A font list's change did not fit its rows; shown anew"});
        rowsDidChange();
        reloadRows();
        return;
    }
    run(*steps);
    rowsDidChange();
    emit changeApplied();
}

RowOperations::Swapped LiveListModel::swappedRow(std::size_t, const ListRow&) { return RowOperations::Swapped::same; }

void LiveListModel::replaceSource(const std::function<void()>& swap)
{
    const bool following = isFollowing();
    stopFollowing();
    // The shown rows are known by their keys, read from the old source while it is there.
    for (std::size_t row = 0; row < rows_.count(); ++row)
        rows_.key(row, *this);
    swap();
    const Notifier* notifier = rowsNotifier();
    shownVersion_ = notifier ? notifier->deliveredVersion() : 0;
    rowsWillChange();
    std::optional<std::vector<RowStep>> steps;
    if (auto made = outline({}))
        steps = rows_.plan(*made);
    else
        steps = rows_.planSwap(*this, [this](std::size_t row, const ListRow& shown) { return swappedRow(row, shown); });
    if (steps) {
        run(*steps);
        rowsDidChange();
        emit changeApplied();
    } else {
        // Not reached: the comparison of two lists of keys always fits them.
        rowsDidChange();
        reloadRows();
    }
    if (following)
        follow();
}

bool LiveListModel::gathers(const std::vector<RowStep>& steps) const
{
    if (steps.size() < 2 || !gathering_.allowed)
        return false;
    for (const RowStep& step : steps)
        if (step.kind != RowStep::Kind::removal || step.group)
            return false;
    return gathering_.allowed();
}

void LiveListModel::removeGathered(const std::vector<RowStep>& steps)
{
    if (gathering_.before)
        gathering_.before();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::size_t total = rows_.count();
    std::size_t going = 0;
    for (const RowStep& step : steps)
        going += step.last - step.first + 1;
    const std::size_t kept = total - going;
    const std::vector<std::size_t> to = rows_.gatherRemovals(steps);
    // A face's index names its group by serial, not by row: only the
    // top-level indexes change. The index of a row that goes ends here
    // rather than moving to the end first: Qt puts a moved index back in
    // its table, and looks at every index still there at each removal, and
    // the view keeps one for each open family.
    //
    // Qt's changePersistentIndexList takes each index out of its table and
    // puts it back, and each of those walks the table's buckets: with an
    // index for every open family, that was most of the cost of a letter
    // typed into the search. The indexes are given their rows here instead,
    // and the table is built again from them in one pass.
    auto& persistent = static_cast<QAbstractItemModelPrivate*>(QObjectPrivate::get(this))->persistent;
    std::vector<QPersistentModelIndexData*> held;
    held.reserve(std::size_t(persistent.indexes.size()));
    // The indexes given another row (or none), by the key they had.
    std::vector<std::pair<QModelIndex, QPersistentModelIndexData*>> changed;
    changed.reserve(held.capacity());
    // Qt's table holds the indexes of one key together, the one found
    // first ahead: a walk keeps that order.
    for (auto it = persistent.indexes.cbegin(); it != persistent.indexes.cend(); ++it) {
        QPersistentModelIndexData* data = it.value();
        const QModelIndex known = data->index;
        if (isTopLevelID(known.internalId()) && std::size_t(known.row()) < total) {
            const std::size_t row = to[std::size_t(known.row())];
            if (row >= kept) {
                changed.emplace_back(known, data);
                data->index = QModelIndex();
                continue;
            }
            if (row != std::size_t(known.row())) {
                changed.emplace_back(known, data);
                data->index = createIndex(int(row), known.column(), topLevelID(int(row)));
            }
        }
        held.push_back(data);
    }
    if (!changed.empty() && changed.size() * 2 < std::size_t(persistent.indexes.size())) {
        // Most indexes keep their keys (a selection of every family's faces
        // holds two for each family): only those that changed are taken out
        // and put back, all taken out first, as an index may take the key
        // of one that went.
        for (const auto& [key, data] : changed)
            persistent.indexes.remove(key, data);
        for (const auto& [key, data] : changed)
            if (data->index.isValid())
                persistent.indexes.insert(data->index, data);
    } else if (!changed.empty()) {
        // Put back from the last: an index goes at the head of its key's
        // chain, so the walk's order stands. Qt's own insertMultiAtEnd steps
        // on from a new entry to the next one in the table, and the walk's
        // order is the table's: each index put back first would be the last
        // there so far, and that step scanned every empty bucket to the end
        // of the table (3 of the 28 ms of a letter typed into the search).
        persistent.indexes.clear();
        persistent.indexes.reserve(qsizetype(held.size()));
        for (auto data = held.rbegin(); data != held.rend(); ++data)
            persistent.indexes.insert((*data)->index, *data);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (gathering_.after)
        gathering_.after(to, kept);
    RowStep gathered;
    gathered.kind = RowStep::Kind::removal;
    gathered.first = kept;
    gathered.last = total - 1;
    beginRemoveRows({}, int(gathered.first), int(gathered.last));
    rowsWillBeRemoved({}, int(gathered.first), int(gathered.last));
    rows_.apply(gathered);
    endRemoveRows();
}

void LiveListModel::fitHeldIndexes() { fitPersistentIndexes(*this); }

void LiveListModel::run(const std::vector<RowStep>& steps)
{
    fitPersistentIndexes(*this);
    if (gathers(steps)) {
        removeGathered(steps);
        return;
    }
    for (const RowStep& step : steps) {
        const QModelIndex parent = step.group ? index(int(*step.group), 0) : QModelIndex();
        const int first = int(step.first), last = int(step.last);
        switch (step.kind) {
        case RowStep::Kind::removal:
            beginRemoveRows(parent, first, last);
            rowsWillBeRemoved(parent, first, last);
            rows_.apply(step);
            endRemoveRows();
            break;
        case RowStep::Kind::insertion:
            beginInsertRows(parent, first, last);
            rows_.apply(step);
            endInsertRows();
            break;
        case RowStep::Kind::move: {
            if (step.first == step.to)
                break;
            // Qt names the row the moved one goes before, counted before the move.
            const int before = step.to > step.first ? int(step.to) + 1 : int(step.to);
            if (beginMoveRows(parent, first, first, parent, before)) {
                rows_.apply(step);
                endMoveRows();
            } else {
                rows_.apply(step);
            }
            break;
        }
        case RowStep::Kind::update:
            emit dataChanged(index(first, 0, parent), index(last, columnCount(parent) - 1, parent));
            break;
        }
    }
}

bool LiveListModel::isHeader(const QModelIndex& index) const
{
    return index.isValid() && rows_.shape() == RowOperations::Shape::grouped && isTopLevelID(index.internalId());
}

bool LiveListModel::isFaceOf(const QModelIndex& row, const QModelIndex& header) const
{
    // A face's index holds its group's serial.
    return row.isValid() && row.model() == this && !isTopLevelID(row.internalId()) && isHeader(header) &&
           header.model() == this && std::size_t(header.row()) < rows_.count() &&
           row.internalId() == faceID(rows_.rows()[std::size_t(header.row())].serial);
}

std::optional<std::size_t> LiveListModel::storeRow(const QModelIndex& index) const
{
    if (!index.isValid())
        return std::nullopt;
    if (isTopLevelID(index.internalId()))
        return rows_.sourceRow(std::size_t(index.row()));
    const auto group = rows_.groupRow(groupSerial(index.internalId()));
    return group ? rows_.sourceRow(*group) : std::nullopt;
}

std::optional<std::size_t> LiveListModel::faceRow(const QModelIndex& index) const
{
    if (!index.isValid() || isTopLevelID(index.internalId()))
        return std::nullopt;
    const auto group = rows_.groupRow(groupSerial(index.internalId()));
    return group ? rows_.sourceFace(*group, std::size_t(index.row())) : std::nullopt;
}

QModelIndex LiveListModel::indexOfStoreRow(std::size_t row, int column) const
{
    const auto shown = rows_.viewRow(row);
    return shown ? index(int(*shown), column) : QModelIndex();
}

const RowKey& LiveListModel::rowKey(std::size_t row) const
{
    return rows_.key(row, const_cast<LiveListModel&>(*this));
}

void LiveListModel::noteShown(std::size_t first, std::size_t last)
{
    auto& reader = const_cast<LiveListModel&>(*this);
    for (std::size_t row = first; row <= last && row < rows_.count(); ++row)
        rows_.key(row, reader);
}

QModelIndex LiveListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount(parent))
        return {};
    if (!parent.isValid()) {
        if (std::size_t(row) >= rows_.count())
            return {};
        // The key is read as the view first reaches the row: a move keeps it.
        rows_.key(std::size_t(row), const_cast<LiveListModel&>(*this));
        return createIndex(row, column, topLevelID(row));
    }
    if (!isHeader(parent) || parent.column() != 0 || row >= rowCount(parent))
        return {};
    return createIndex(row, column, faceID(rows_.rows()[std::size_t(parent.row())].serial));
}

QModelIndex LiveListModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || isTopLevelID(child.internalId()))
        return {};
    const auto group = rows_.groupRow(groupSerial(child.internalId()));
    if (!group)
        return {};
    return createIndex(int(*group), 0, topLevelID(int(*group)));
}

int LiveListModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(rows_.count());
    if (!isHeader(parent) || parent.column() != 0 || std::size_t(parent.row()) >= rows_.count())
        return 0;
    return int(rows_.faceCount(std::size_t(parent.row()), const_cast<LiveListModel&>(*this)));
}

bool LiveListModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return rows_.count() > 0;
    // A group's faces are counted only when it is opened.
    return isHeader(parent) && parent.column() == 0;
}

} // namespace glyphora
