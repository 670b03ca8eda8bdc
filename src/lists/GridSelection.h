#pragma once
// What a font grid has selected. In the ordinary mode a click selects into a
// set of the grid's own that lives as long as the grid shows the same fonts;
// in collection mode (the "cellActionPrimary" preference at 1 or 2) the
// selection is the Quick Collection itself, so that selecting collects and
// the selection outlives changes of the shown fonts. The owner (the grid
// controller) reads `selection` and `isCollectionMode`, writes the mode and
// calls applyMode(). Main thread only.

#include "library/Container.h"
#include "library/FontCollecting.h"
#include "storage/live/Notifier.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace glyphora {

class GridSelection {
public:
    // How a click on a cell changes the selection.
    enum class Click {
        // Ordinary mode: the row alone is selected. Collection mode: the
        // row is collected, or let go when it was collected.
        plain,
        // The rows from the anchor (the last targeted) to this one are added.
        extend,
        // The row is added, or removed when it was selected.
        toggle,
    };

    GridSelection(std::shared_ptr<Container> container, std::shared_ptr<FontCollecting> qc, bool isCollectionMode);

    // The fonts the grid shows, in display order.
    std::shared_ptr<Container> container;
    // The Quick Collection.
    std::shared_ptr<FontCollecting> qc;
    // `qc` in collection mode, a FontSet of the grid's own otherwise.
    std::shared_ptr<FontCollecting> selection;
    bool isCollectionMode;

    // Brings `selection` in line with `isCollectionMode`: leaving collection
    // mode selects the shown fonts that are collected.
    void applyMode();
    // Ordinary mode: clears the selection. Collection mode: lets go of the
    // shown fonts only; collected fonts the grid does not show stay.
    void deselectAll();
    // Adds every shown font.
    void selectAll();
    // New fonts to show: a fresh selection (collection mode keeps the
    // Quick Collection).
    void setContainer(std::shared_ptr<Container> newContainer);

    // A click on a row; `anchor` is the row targeted before, if any. Rows
    // outside the container are ignored.
    void click(std::size_t row, Click kind, std::optional<std::size_t> anchor);
    // Whether the font standing for the row is selected.
    bool isSelected(std::size_t row) const;
};

} // namespace glyphora
