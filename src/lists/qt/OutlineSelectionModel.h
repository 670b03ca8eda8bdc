#pragma once
// The selection model of the outline view: every change that selects rows
// goes through the view's delegate (OutlineViewDelegate::rowsToSelect) before
// it takes effect. A change counts as modifying when it extends the selection, or
// when Shift is held, or Ctrl outside a key press (Ctrl+A is no extension).
// Clearing by a click on empty space arrives here as a selection of nothing.
// Main thread only.

#include <QItemSelectionModel>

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

private:
    OutlineView& view_;
    bool inKeyPress_ = false;
    bool filtering_ = false;
};

} // namespace glyphora
