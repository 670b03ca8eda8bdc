#pragma once
// The selection model of the outline view: every change that selects rows
// goes through the view's rule (its delegate's OutlineViewDelegate::rowsToSelect)
// before it takes effect. A change counts as modifying when it extends the selection, or
// when Shift is held, or Ctrl outside a key press (Ctrl+A is no extension).
// Clearing by a click on empty space arrives here as a selection of nothing.
// Main thread only.

#include <QItemSelectionModel>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace glyphora {

// A selection's rows as runs of siblings, read once: grouped by parent and
// in row order, with overlapping and touching runs joined. One flat list,
// where a selection of every row of ten thousand groups would otherwise
// cost a hashed group and its own lists each time it is read.
class SelectionRuns {
public:
    struct Run {
        const QAbstractItemModel* model = nullptr;
        QModelIndex parent;
        int top = 0;
        int bottom = 0;
        // One of the group's ranges spans fewer than all its columns.
        bool partial = false;
    };

    explicit SelectionRuns(const QItemSelection& selection);

    // By parent (in QModelIndex order), then by row.
    const std::vector<Run>& runs() const { return runs_; }
    // The ranges as the selection gave them (whole rows or not), in its order.
    const std::vector<Run>& given() const { return given_; }
    // Whether two of the selection's ranges share a row.
    bool overlapped() const { return overlapped_; }
    // Whether a run covers the row; none when a range of its group spans
    // fewer than all the columns (the answer is then the selection's, column by column).
    std::optional<bool> covers(const QModelIndex& row) const;

private:
    std::vector<Run> given_;
    std::vector<Run> runs_;
    bool overlapped_ = false;
};

// A selection held as plain rows while a list's top-level rows move as one
// (a layout change that gathers those that go at the end): through a layout
// change Qt's selection keeps an index for every selected row, and every
// index held is walked at each change of the rows. Taken out and put back
// without a signal; the rows that went are then told as deselected, as Qt
// tells of selected rows that go. Rows of a third level are not held: such
// a selection stays in place, where Qt moves it.
class HeldSelection {
public:
    // Takes the selection out of `selection`.
    explicit HeldSelection(QItemSelectionModel& selection);
    // Puts it back where `to` moved each top-level row (by its row before);
    // those at `kept` and after are about to go, and are told as deselected.
    void putBack(const std::vector<std::size_t>& to, std::size_t kept);

private:
    struct Range {
        // Top-level rows are held as rows; their indexes change as they move.
        int top = 0, bottom = 0, left = 0, right = 0;
        // Faces are held as Qt's range: their indexes name their group, not
        // its row, and stay as they are while it moves. Making and ending a
        // range's indexes again cost most of a letter typed into the search
        // over a selection of every family's faces.
        std::optional<QItemSelectionRange> faces;
    };
    // None when a range is of a third level.
    static std::optional<std::vector<Range>> heldOf(const QItemSelection& ranges);
    QItemSelection placed(const std::vector<Range>& ranges, const std::vector<std::size_t>& to, std::size_t kept,
                          QItemSelection* going) const;

    QItemSelectionModel& selection_;
    bool held_ = false;
    std::vector<Range> ranges_, current_;
};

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
    // Counts the calls that may have changed the selection, those that say
    // nothing of it too (a reset clears it with its signals held). The rows'
    // changes, which move the selection with them, are not counted.
    std::uint64_t changes() const { return changes_; }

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
    std::uint64_t changes_ = 0;
};

} // namespace glyphora
