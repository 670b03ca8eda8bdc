#include "sidebar/SidebarClick.h"

#include <algorithm>

namespace glyphora {

SidebarClick SidebarClick::between(const std::set<int>& before, const std::set<int>& after, int pressRow,
                                   int releaseRow)
{
    SidebarClick click;
    for (int row : after)
        if (!before.count(row))
            click.selected.insert(row);
    for (int row : before)
        if (!after.count(row))
            click.deselected.insert(row);
    if (releaseRow < 0)
        releaseRow = pressRow;
    const int first = std::min(pressRow, releaseRow);
    const int last = std::max(pressRow, releaseRow);
    for (auto it = before.lower_bound(first); it != before.end() && *it <= last; ++it) {
        if (click.deselected.count(*it))
            continue;
        click.deselected.insert(*it);
        click.selected.insert(*it);
    }
    return click;
}

} // namespace glyphora
