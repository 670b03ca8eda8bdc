#include "lists/qt/OutlineSelectionModel.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace glyphora {

OutlineSelectionModel::OutlineSelectionModel(QAbstractItemModel* model, QObject* owner, Rule rule)
    : QItemSelectionModel(model, owner), rule_(std::move(rule))
{
}

std::vector<QModelIndex> OutlineSelectionModel::rowsIn(const QItemSelection& selection)
{
    std::vector<QModelIndex> rows;
    // Ranges of one selection may overlap (a Ctrl-click adds one), only
    // within one group: each group keeps the runs it has given, joined, so a
    // selection of every row of ten thousand groups looks up each group
    // once rather than hashing each of a hundred thousand rows.
    QHash<QModelIndex, std::map<int, int>> given;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid())
            continue;
        const QModelIndex parent = range.parent();
        const QAbstractItemModel* model = range.model();
        std::map<int, int>& runs = given[parent];
        // The runs given before that reach this range's rows.
        const auto givenBefore = [&runs](int row) {
            auto after = runs.upper_bound(row);
            return after != runs.begin() && std::prev(after)->second >= row;
        };
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (runs.empty() || !givenBefore(row))
                rows.push_back(model->index(row, 0, parent));
        // This range joins the runs, merged with those it overlaps or touches.
        int top = range.top();
        int bottom = range.bottom();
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
