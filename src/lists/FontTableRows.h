#pragma once
// What the font table needs to know when the outline's rows are modified:
// comparing a group as the view last showed it with the group rebuilt after
// the change tells whether the header changed, whether the group's rows came
// and went (the shape), and which font rows show other values, so that the
// view repaints exactly those rows and never reloads for a modification.

#include "library/OutlineRepo.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace glyphora::FontTableRows {

struct GroupChange {
    bool headerChanged = false;
    // Rows were added, removed or reordered: the group is shown anew.
    bool shapeChanged = false;
    // Positions of the font rows that show other values (when the shape stands).
    std::vector<std::size_t> changedItems;
    friend bool operator==(const GroupChange&, const GroupChange&) = default;
};

// Whether two items show the same in every column: the stored font's shown
// values, its file and family links and its source.
bool sameShown(const OutlineRepo::Item& a, const OutlineRepo::Item& b);

GroupChange compare(const OutlineRepo::Group& before, const OutlineRepo::Group& after);

} // namespace glyphora::FontTableRows
