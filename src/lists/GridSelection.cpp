#include "lists/GridSelection.h"

#include "library/FontSet.h"

#include <algorithm>

namespace glyphora {

GridSelection::GridSelection(std::shared_ptr<Container> container, std::shared_ptr<FontCollecting> qc,
                             bool isCollectionMode)
    : container(std::move(container)), qc(std::move(qc)), isCollectionMode(isCollectionMode)
{
    selection = isCollectionMode ? this->qc : std::make_shared<FontSet>();
}

void GridSelection::applyMode()
{
    if (isCollectionMode) {
        selection = qc;
        return;
    }
    auto own = std::make_shared<FontSet>();
    if (container && qc)
        own->add(qc->fonts(*container));
    selection = std::move(own);
}

void GridSelection::deselectAll()
{
    if (!selection)
        return;
    if (isCollectionMode) {
        if (container)
            selection->removeAll(*container);
    } else {
        selection->clear();
    }
}

void GridSelection::selectAll()
{
    if (!selection || !container)
        return;
    // Row by row as the container lends them: a list read from the store
    // reads its rows in parts on workers, not every row on this thread.
    std::vector<ManagedFont> fonts;
    fonts.reserve(container->count());
    container->forEachRow([&](std::size_t, const std::vector<ManagedFont>& row) {
        fonts.insert(fonts.end(), row.begin(), row.end());
    });
    selection->add(fonts);
}

void GridSelection::setContainer(std::shared_ptr<Container> newContainer)
{
    container = std::move(newContainer);
    selection = isCollectionMode ? qc : std::make_shared<FontSet>();
}

void GridSelection::click(std::size_t row, Click kind, std::optional<std::size_t> anchor)
{
    if (!selection || !container || row >= container->count())
        return;
    switch (kind) {
    case Click::plain:
        if (isCollectionMode) {
            selection->toggle(container->managedList(row));
        } else {
            selection->clear();
            selection->add(container->managedList(row));
        }
        break;
    case Click::extend: {
        // The anchor may have gone with a change of the shown fonts.
        const std::size_t from = anchor && *anchor < container->count() ? *anchor : row;
        std::vector<ManagedFont> fonts;
        for (std::size_t r = std::min(from, row); r <= std::max(from, row); ++r) {
            std::vector<ManagedFont> rowFonts = container->managedList(r);
            fonts.insert(fonts.end(), rowFonts.begin(), rowFonts.end());
        }
        selection->add(fonts);
        break;
    }
    case Click::toggle:
        selection->toggle(container->managedList(row));
        break;
    }
}

bool GridSelection::isSelected(std::size_t row) const
{
    return selection && !selection->isEmpty() && container && row < container->count() &&
           selection->contains(container->managed(row));
}

} // namespace glyphora
