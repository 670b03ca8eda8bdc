#pragma once
// What one click in the sidebar's outline did to the selection, as the
// outline reports it: the rows the click added and the rows it removed. A
// row that was selected before, stays selected and lies between the row
// pressed and the row released counts as both removed and added: the click
// went over it again, and whoever follows the selection hears of it.

#include <set>

namespace glyphora {

struct SidebarClick {
    std::set<int> selected;
    std::set<int> deselected;
    friend bool operator==(const SidebarClick&, const SidebarClick&) = default;

    // From the selection before and after the click, the row pressed and
    // the row under the release (the pressed row when there is none).
    static SidebarClick between(const std::set<int>& before, const std::set<int>& after, int pressRow,
                                int releaseRow);
};

} // namespace glyphora
