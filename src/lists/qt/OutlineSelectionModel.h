#pragma once
// The selection model of the outline view: every change that selects rows
// goes through the view's delegate (OutlineViewDelegate::rowsToSelect) before
// it takes effect. A change counts as modifying when it extends the selection, or
// when Shift is held, or Ctrl outside a key press (Ctrl+A is no extension).
// Clearing by a click on empty space arrives here as a selection of nothing.
// Main thread only.

#include <QItemSelectionModel>

#include <vector>

namespace glyphora {

class OutlineView;

class OutlineSelectionModel : public QItemSelectionModel {
    Q_OBJECT

public:
    // The view outlives the model: it owns it.
    OutlineSelectionModel(QAbstractItemModel* model, OutlineView& view);

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

    void setInKeyPress(bool inKeyPress) { inKeyPress_ = inKeyPress; }

    // The rows (column-0 indexes) a selection covers, each once, in the
    // order its ranges give them.
    static std::vector<QModelIndex> rowsIn(const QItemSelection& selection);
    // The rows as whole-row ranges, one a run of neighbouring siblings: a
    // selection of every row of a flat list is one range, and one of a list
    // of groups a range of headers and one for each group's rows. Qt keeps
    // two persistent indexes a range and compares ranges pairwise, so a range
    // a row would make every change of a large selection quadratic.
    static QItemSelection runsOf(std::vector<QModelIndex> rows);

private:
    OutlineView& view_;
    bool inKeyPress_ = false;
    bool filtering_ = false;
};

} // namespace glyphora
