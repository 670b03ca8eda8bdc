#pragma once
// What assistive technologies see of a virtualised grid (GridView): a list
// whose children are the cells on screen, each a list item named by what
// it shows (GridCell::accessibleName) and selected, selectable and focused
// as the grid's selection and current cell say. Only the cells the grid
// holds are ever asked, never a row of the whole list behind it.
//
// The grid installs the factory when the first one is made; the cells'
// interfaces live as long as the cell widgets (Qt's cache drops them with
// their objects). Main thread only.

#include <QAccessibleWidget>

namespace glyphora {

class GridCell;
class GridView;

class GridViewAccessible final : public QAccessibleWidget {
public:
    explicit GridViewAccessible(GridView* grid);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    GridView* grid() const;
};

class GridCellAccessible final : public QAccessibleWidget {
public:
    explicit GridCellAccessible(QWidget* cell);

    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

private:
    GridCell* cell() const;
    // The grid the cell is placed in; none for a cell outside any grid.
    GridView* grid() const;
};

} // namespace glyphora
