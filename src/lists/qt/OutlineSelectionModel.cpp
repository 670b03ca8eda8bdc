#include "lists/qt/OutlineSelectionModel.h"

#include "lists/qt/OutlineView.h"

#include <set>

namespace glyphora {

OutlineSelectionModel::OutlineSelectionModel(QAbstractItemModel* model, OutlineView& view)
    : QItemSelectionModel(model, &view), view_(view)
{
}

void OutlineSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    OutlineViewDelegate* delegate = view_.outlineDelegate();
    if (!delegate || filtering_ || !(command & (QItemSelectionModel::Select | QItemSelectionModel::Clear))) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    const Qt::KeyboardModifiers keys = view_.modifiers_();
    const bool modifying = !(command & QItemSelectionModel::Clear) || (keys & Qt::ShiftModifier) ||
                           ((keys & Qt::ControlModifier) && !inKeyPress_);

    std::vector<QModelIndex> proposed;
    std::set<QPersistentModelIndex> seen;
    for (const QModelIndex& index : selection.indexes()) {
        const QModelIndex row = index.siblingAtColumn(0);
        if (seen.insert(QPersistentModelIndex(row)).second)
            proposed.push_back(row);
    }
    const std::vector<QModelIndex> rows = delegate->rowsToSelect(proposed, modifying);
    QItemSelection chosen;
    for (const QModelIndex& row : rows)
        chosen.select(row, row);
    // The rule may call back into the selection (reading it); it never
    // reaches this filter twice.
    filtering_ = true;
    QItemSelectionModel::select(chosen, command | QItemSelectionModel::Rows);
    filtering_ = false;
}

} // namespace glyphora
