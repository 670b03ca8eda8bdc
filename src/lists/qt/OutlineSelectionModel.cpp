#include "lists/qt/OutlineSelectionModel.h"

#include <QHash>

// The selection's ranges are taken out and put back in Qt's own lists: see HeldSelection.
#include <QtCore/private/qitemselectionmodel_p.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace glyphora {

namespace {

QItemSelectionModelPrivate& privateOf(QItemSelectionModel& selection)
{
    return *static_cast<QItemSelectionModelPrivate*>(QObjectPrivate::get(&selection));
}

} // namespace

std::optional<std::vector<HeldSelection::Range>> HeldSelection::heldOf(const QItemSelection& ranges)
{
    std::vector<Range> held;
    held.reserve(std::size_t(ranges.size()));
    for (const QItemSelectionRange& range : ranges) {
        if (!range.isValid())
            continue;
        const QModelIndex parent = range.parent();
        if (parent.isValid() && parent.parent().isValid())
            return std::nullopt;
        if (parent.isValid())
            held.push_back({0, 0, 0, 0, range});
        else
            held.push_back({range.top(), range.bottom(), range.left(), range.right(), std::nullopt});
    }
    return held;
}

HeldSelection::HeldSelection(QItemSelectionModel& selection) : selection_(selection)
{
    QItemSelectionModelPrivate& d = privateOf(selection);
    if (!selection.model() || (d.ranges.isEmpty() && d.currentSelection.isEmpty()))
        return;
    std::optional<std::vector<Range>> ranges = heldOf(d.ranges), current = heldOf(d.currentSelection);
    // A range of a third level: the selection stays where Qt moves it.
    if (!ranges || !current)
        return;
    ranges_ = std::move(*ranges);
    current_ = std::move(*current);
    d.ranges.clear();
    d.currentSelection.clear();
    held_ = true;
}

QItemSelection HeldSelection::placed(const std::vector<Range>& ranges, const std::vector<std::size_t>& to,
                                     std::size_t kept, QItemSelection* going) const
{
    const QAbstractItemModel* model = selection_.model();
    QItemSelection placed;
    placed.reserve(qsizetype(ranges.size()));
    const auto add = [&](bool goes, const QItemSelectionRange& range) {
        if (!goes)
            placed.append(range);
        else if (going)
            going->append(range);
    };
    for (const Range& range : ranges) {
        if (range.faces) {
            // Faces keep their rows under their group, wherever it went.
            if (!range.faces->isValid())
                continue;
            add(std::size_t(range.faces->parent().row()) >= kept, *range.faces);
            continue;
        }
        // Top-level rows: those of one range that stay stand together in
        // their order after, and so do those that go.
        std::optional<std::size_t> stay[2], go[2];
        for (int row = range.top; row <= range.bottom && std::size_t(row) < to.size(); ++row) {
            const std::size_t now = to[std::size_t(row)];
            auto& ends = now < kept ? stay : go;
            if (!ends[0])
                ends[0] = now;
            ends[1] = now;
        }
        for (const auto& ends : {stay, go})
            if (ends[0]) {
                const QModelIndex topLeft = model->index(int(*ends[0]), range.left);
                const QModelIndex bottomRight = model->index(int(*ends[1]), range.right);
                if (topLeft.isValid() && bottomRight.isValid())
                    add(*ends[0] >= kept, QItemSelectionRange(topLeft, bottomRight));
            }
    }
    return placed;
}

void HeldSelection::putBack(const std::vector<std::size_t>& to, std::size_t kept)
{
    if (!held_)
        return;
    held_ = false;
    QItemSelectionModelPrivate& d = privateOf(selection_);
    QItemSelection deselected;
    d.ranges = placed(ranges_, to, kept, &deselected);
    // A selection being made (a drag) that selects tells of its rows that go too.
    d.currentSelection = placed(current_, to, kept, d.currentCommand & QItemSelectionModel::Select ? &deselected : nullptr);
    ranges_.clear();
    current_.clear();
    if (!deselected.isEmpty())
        emit selection_.selectionChanged(QItemSelection(), deselected);
}

OutlineSelectionModel::OutlineSelectionModel(QAbstractItemModel* model, QObject* owner, Rule rule)
    : QItemSelectionModel(model, owner), rule_(std::move(rule))
{
}

SelectionRuns::SelectionRuns(const QItemSelection& selection)
{
    given_.reserve(std::size_t(selection.size()));
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid())
            continue;
        const QModelIndex parent = range.parent();
        const QAbstractItemModel* model = range.model();
        const bool partial = range.left() != 0 || range.right() != model->columnCount(parent) - 1;
        given_.push_back({model, parent, range.top(), range.bottom(), partial});
    }
    runs_ = given_;
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
        if (a.parent != b.parent)
            return a.parent < b.parent;
        return a.top < b.top;
    });
    // Joined in place; a group's partial range marks each of its runs.
    std::size_t kept = 0;
    std::size_t groupStart = 0;
    bool groupPartial = false;
    const auto endGroup = [&](std::size_t end) {
        for (std::size_t at = groupStart; at < end; ++at)
            runs_[at].partial = groupPartial;
    };
    for (std::size_t at = 0; at < runs_.size(); ++at) {
        const Run run = runs_[at];
        if (kept > 0 && runs_[kept - 1].parent == run.parent) {
            Run& last = runs_[kept - 1];
            groupPartial = groupPartial || run.partial;
            if (run.top <= last.bottom)
                overlapped_ = true;
            if (run.top <= last.bottom + 1) {
                last.bottom = std::max(last.bottom, run.bottom);
                continue;
            }
        } else {
            endGroup(kept);
            groupStart = kept;
            groupPartial = run.partial;
        }
        runs_[kept++] = run;
    }
    endGroup(kept);
    runs_.resize(kept);
}

std::optional<bool> SelectionRuns::covers(const QModelIndex& row) const
{
    const QModelIndex parent = row.parent();
    const int at = row.row();
    // The first run after the row's place; the one before it is the only one that may hold it.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), std::make_pair(&parent, at),
                                        [](const std::pair<const QModelIndex*, int>& place, const Run& run) {
                                            if (*place.first != run.parent)
                                                return *place.first < run.parent;
                                            return place.second < run.top;
                                        });
    if (after == runs_.begin())
        return false;
    const Run& run = *std::prev(after);
    if (run.parent != parent)
        return false;
    if (run.partial)
        return std::nullopt;
    return at <= run.bottom;
}

std::vector<QModelIndex> OutlineSelectionModel::rowsIn(const QItemSelection& ranges)
{
    const SelectionRuns selection(ranges);
    std::vector<QModelIndex> rows;
    std::size_t count = 0;
    for (const SelectionRuns::Run& run : selection.runs())
        count += std::size_t(run.bottom - run.top + 1);
    rows.reserve(count);
    if (!selection.overlapped()) {
        for (const SelectionRuns::Run& range : selection.given())
            for (int row = range.top; row <= range.bottom; ++row)
                rows.push_back(range.model->index(row, 0, range.parent));
        return rows;
    }
    // Ranges of one selection may overlap (a caller may add them one by
    // one), only within one group: a row is given at the first range that holds it.
    // Each group keeps the runs it has given, joined.
    QHash<QModelIndex, std::map<int, int>> given;
    for (const SelectionRuns::Run& range : selection.given()) {
        std::map<int, int>& runs = given[range.parent];
        const auto givenBefore = [&runs](int row) {
            auto after = runs.upper_bound(row);
            return after != runs.begin() && std::prev(after)->second >= row;
        };
        for (int row = range.top; row <= range.bottom; ++row)
            if (runs.empty() || !givenBefore(row))
                rows.push_back(range.model->index(row, 0, range.parent));
        // This range joins the runs, merged with those it overlaps or touches.
        int top = range.top;
        int bottom = range.bottom;
        auto at = runs.upper_bound(top);
        if (at != runs.begin() && std::prev(at)->second + 1 >= top)
            --at;
        while (at != runs.end() && at->first <= bottom + 1) {
            top = std::min(top, at->first);
            bottom = std::max(bottom, at->second);
            at = runs.erase(at);
        }
        runs.emplace(top, bottom);
    }
    return rows;
}

QItemSelection OutlineSelectionModel::runsOf(std::vector<QModelIndex> rows)
{
    QItemSelection runs;
    if (rows.empty())
        return runs;
    // Grouped by parent, in row order; a parent's index stands for its group.
    std::vector<std::pair<QModelIndex, QModelIndex>> byParent;
    byParent.reserve(rows.size());
    for (QModelIndex& row : rows)
        byParent.emplace_back(row.parent(), std::move(row));
    std::sort(byParent.begin(), byParent.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.row() < b.second.row();
    });
    std::size_t start = 0;
    for (std::size_t i = 1; i <= byParent.size(); ++i) {
        if (i < byParent.size() && byParent[i].first == byParent[i - 1].first &&
            byParent[i].second.row() <= byParent[i - 1].second.row() + 1)
            continue;
        const QModelIndex& top = byParent[start].second;
        const QModelIndex& bottom = byParent[i - 1].second;
        const int lastColumn = std::max(0, top.model()->columnCount(byParent[start].first) - 1);
        runs.append(QItemSelectionRange(top.siblingAtColumn(0), bottom.siblingAtColumn(lastColumn)));
        start = i;
    }
    return runs;
}

void OutlineSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    ++changes_;
    if (!rule_.isSet() || filtering_ || !(command & (QItemSelectionModel::Select | QItemSelectionModel::Clear))) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    const Qt::KeyboardModifiers keys = rule_.modifiers();
    const bool modifying = !(command & QItemSelectionModel::Clear) || (keys & Qt::ShiftModifier) ||
                           ((keys & Qt::ControlModifier) && !inKeyPress_);

    const std::vector<QModelIndex> rows = rule_.rowsToSelect(rowsIn(selection), modifying);
    // The rule may call back into the selection (reading it); it never
    // reaches this filter twice. The runs span whole rows already, so Qt
    // need not widen (and merge) them range by range.
    filtering_ = true;
    QItemSelectionModel::select(runsOf(rows), command & ~QItemSelectionModel::SelectionFlags(
                                                               QItemSelectionModel::Rows | QItemSelectionModel::Columns));
    filtering_ = false;
}

} // namespace glyphora
