#pragma once
// The widths of the Info tab's parts for a width of the tab: the facts table
// takes 600 points where it can and shrinks to 300 as the tab narrows; the
// notes stack reaches 16 points beyond the table on each side and keeps 32
// points from the tab's edges.

namespace glyphora {

struct InfoTabGeometry {
    static constexpr double kTop = 32;
    static constexpr double kGap = 32;
    static constexpr double kTagBottom = 48;
    static constexpr double kNotesOutset = 16;

    double tableWidth = 0;
    double notesWidth = 0;

    static InfoTabGeometry forWidth(double viewWidth);
};

} // namespace glyphora
