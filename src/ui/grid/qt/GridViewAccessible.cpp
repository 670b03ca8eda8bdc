#include "ui/grid/qt/GridViewAccessible.h"

#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"

#include <QAccessible>

#include <algorithm>

namespace glyphora {

namespace {

QAccessibleInterface* gridAccessibleFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* grid = qobject_cast<GridView*>(widget))
        return new GridViewAccessible(grid);
    if (dynamic_cast<GridCell*>(widget))
        return new GridCellAccessible(widget);
    return nullptr;
}

} // namespace

void installGridAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(gridAccessibleFactory);
        return true;
    }();
    (void)installed;
}

// --- The grid

GridViewAccessible::GridViewAccessible(GridView* grid) : QAccessibleWidget(grid, QAccessible::List) {}

GridView* GridViewAccessible::grid() const { return static_cast<GridView*>(widget()); }

int GridViewAccessible::childCount() const { return static_cast<int>(grid()->cellsOnScreen().size()); }

QAccessibleInterface* GridViewAccessible::child(int index) const
{
    const std::vector<GridCell*> cells = grid()->cellsOnScreen();
    if (index < 0 || static_cast<std::size_t>(index) >= cells.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(&cells[static_cast<std::size_t>(index)]->view());
}

int GridViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    const std::vector<GridCell*> cells = grid()->cellsOnScreen();
    const auto found = std::find_if(cells.begin(), cells.end(),
                                    [object = child->object()](GridCell* cell) { return &cell->view() == object; });
    return found == cells.end() ? -1 : static_cast<int>(found - cells.begin());
}

QAccessibleInterface* GridViewAccessible::childAt(int x, int y) const
{
    for (GridCell* cell : grid()->cellsOnScreen()) {
        const QWidget& view = cell->view();
        if (QRect(view.mapToGlobal(QPoint(0, 0)), view.size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(&cell->view());
    }
    return nullptr;
}

QAccessibleInterface* GridViewAccessible::focusChild() const
{
    const std::optional<std::int64_t> current = grid()->currentIndex();
    if (!current || !grid()->hasFocus())
        return nullptr;
    for (GridCell* cell : grid()->cellsOnScreen())
        if (cell->index == *current)
            return QAccessible::queryAccessibleInterface(&cell->view());
    return nullptr;
}

// --- A cell

GridCellAccessible::GridCellAccessible(QWidget* cell) : QAccessibleWidget(cell, QAccessible::ListItem) {}

GridCell* GridCellAccessible::cell() const { return dynamic_cast<GridCell*>(widget()); }

GridView* GridCellAccessible::grid() const
{
    // Cells live in the grid's viewport.
    QWidget* viewport = widget()->parentWidget();
    return viewport ? qobject_cast<GridView*>(viewport->parentWidget()) : nullptr;
}

QAccessibleInterface* GridCellAccessible::parent() const
{
    if (GridView* owner = grid())
        return QAccessible::queryAccessibleInterface(owner);
    return QAccessibleWidget::parent();
}

QString GridCellAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        if (const GridCell* shown = cell())
            return shown->accessibleName();
    return QAccessibleWidget::text(t);
}

QAccessible::State GridCellAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const GridCell* shown = cell();
    GridView* owner = grid();
    if (!shown || !owner)
        return state;
    if (const std::optional<bool> selected = shown->accessibleSelection()) {
        state.selectable = true;
        state.selected = *selected;
    }
    // The grid holds the keyboard focus; the current cell is where the keys act.
    state.focusable = owner->focusPolicy() != Qt::NoFocus;
    state.focused = owner->hasFocus() && shown->isValid && owner->currentIndex() == shown->index;
    return state;
}

} // namespace glyphora
