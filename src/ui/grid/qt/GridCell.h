#pragma once
// What the virtualised grid (GridView) knows of its cells. A cell is any
// widget that also is a GridCell: the grid sets its index and sequence
// number, marks it valid when it places it and calls prepareForReuse() when
// it moves the cell into its pool. The cell tells its delegate (the owner of
// the grid's cells) of clicks. Main thread only.

#include <QPoint>
#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

class QWidget;

namespace glyphora {

class GridCell;

// The owner of a grid's cells, told of the user's clicks.
class GridCellDelegate {
public:
    virtual ~GridCellDelegate() = default;
    // A click on a valid cell, with the modifiers held at the release.
    virtual void gridCellClicked(GridCell& /*cell*/, Qt::KeyboardModifiers /*modifiers*/) {}
    virtual void gridCellRightClicked(GridCell& /*cell*/, QPoint /*globalPosition*/) {}
    // A click on the cell's activation badge.
    virtual void gridCellActivationClicked(GridCell& /*cell*/) {}
    // A Shift-click on it: the badge then offers to switch off.
    virtual void gridCellActivationShiftClicked(GridCell& /*cell*/) {}
    // The pointer dragged the cell's content away.
    virtual void gridCellDragStarted(GridCell& /*cell*/) {}
    // A click on the grid outside any cell.
    virtual void gridBackgroundClicked() {}
    // A double click on a valid cell.
    virtual void gridCellDoubleClicked(GridCell& /*cell*/) {}
    // A click on the cell's quick action (its corner indicator).
    virtual void gridCellActionClicked(GridCell& /*cell*/) {}
    // A click on the cell's family badge.
    virtual void gridCellFamilyClicked(GridCell& /*cell*/) {}
};

class GridCell {
public:
    virtual ~GridCell() = default;

    // The widget the grid places (the cell itself).
    virtual QWidget& view() = 0;
    // Called when the grid moves the cell into its pool; the cell drops what
    // belongs to its old index.
    virtual void prepareForReuse() {}

    // What a screen reader hears of the cell (ui/grid/qt/GridViewAccessible): the
    // name it shows (empty: the widget's own accessible name), and whether it
    // is selected; none for a cell that cannot be selected.
    virtual QString accessibleName() const { return {}; }
    virtual std::optional<bool> accessibleSelection() const { return std::nullopt; }

    // The cell's place in the grid.
    std::int64_t index = 0;
    // The grid's sequence number when the cell was configured last: work
    // started for the cell carries it and is dropped when it no longer matches.
    int sequenceID = 0;
    bool isValid = false;
    // Not owned; the grid's owner outlives its cells' clicks.
    GridCellDelegate* delegate = nullptr;
    // False: the cell ignores the pointer.
    bool shouldHandleEvents = true;

protected:
    // The cells' own pointer handling reports through these: nothing when
    // events are off or no delegate listens; a cell whose slot was taken
    // (not valid) logs and does nothing.
    void notifyClick(Qt::KeyboardModifiers modifiers);
    void notifyRightClick(QPoint globalPosition);
    void notifyActivationClick();
    void notifyActivationShiftClick();
    void notifyDragStarted();
    void notifyDoubleClick();
    void notifyActionClick();
    void notifyFamilyClick();

private:
    bool reportsClicks() const;
};

} // namespace glyphora
