#pragma once
// The selection model of the outline view: every change that selects rows
// goes through the view's rule (its delegate's OutlineViewDelegate::rowsToSelect)
// before it takes effect. A change counts as modifying when it extends the selection, or
// when Shift is held, or Ctrl outside a key press (Ctrl+A is no extension).
// Clearing by a click on empty space arrives here as a selection of nothing.
// Main thread only.

#include <QItemSelectionModel>

#include <functional>
#include <vector>

namespace glyphora {

class OutlineSelectionModel : public QItemSelectionModel {
    Q_OBJECT

public:
    // What the model asks of the view that owns it (and outlives it).
    struct Rule {
        // Whether the view has a rule now; without one a change takes effect as asked.
        std::function<bool()> isSet;
        // The rows to select instead of the proposed ones; `modifying` when
        // the user extends the selection.
        std::function<std::vector<QModelIndex>(const std::vector<QModelIndex>& proposed, bool modifying)> rowsToSelect;
        // The keys held now.
        std::function<Qt::KeyboardModifiers()> modifiers;
    };

    OutlineSelectionModel(QAbstractItemModel* model, QObject* owner, Rule rule);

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
    Rule rule_;
    bool inKeyPress_ = false;
    bool filtering_ = false;
};

} // namespace glyphora
