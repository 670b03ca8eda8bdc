#pragma once
// Where the parts of the small table pieces go, in the piece's own
// coordinates (y grows downwards; right to left mirrors x):
// - the group cell of the sidebar outline: a button centred in the cell, its
//   centre 1 below the cell's, between two hairlines 1 high that run from
//   the cell's edges to 2 short of the button;
// - the action header: a group header (GroupHeaderLayout::groupHeader) with
//   an icon whose trailing edge is 6 before the title, centred on the title's
//   line, and an action button 9 after the title (9 after the supplement when
//   there is one), its centre 1 above the title's.

#include "foundation/Geometry.h"
#include "ui/tables/GroupHeaderLayout.h"

#include <optional>

namespace glyphora::TableGroupCells {

struct GroupCellFrames {
    Rect leadingLine;
    Rect button;
    Rect trailingLine;
    friend bool operator==(const GroupCellFrames&, const GroupCellFrames&) = default;
};

// The hairlines shrink to nothing (never below 0 wide) when the button
// leaves no room for them.
GroupCellFrames groupCell(const Size& cell, const Size& button, bool rightToLeft = false);

struct ActionHeaderFrames {
    std::optional<Rect> icon;
    std::optional<Rect> action;
    friend bool operator==(const ActionHeaderFrames&, const ActionHeaderFrames&) = default;
};

// `texts` are the header's frames for the same row and direction; an absent
// size places no icon or button.
ActionHeaderFrames actionHeader(const GroupHeaderLayout::Frames& texts, const std::optional<Size>& icon,
                                const std::optional<Size>& action, double rowWidth, bool rightToLeft = false);

} // namespace glyphora::TableGroupCells
