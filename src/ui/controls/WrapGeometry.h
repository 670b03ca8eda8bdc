#pragma once
// Lines of items laid out like words in a paragraph: left to right, a new
// line when the next item would pass the line width. Items keep their full
// width for the advance; one wider than the line is clipped to it. The
// geometry of ui/controls/qt/FlowLayout (the detail pane's tag lists).

#include <vector>

namespace glyphora {

struct WrapItemSize {
    double width = 0;
    double height = 0;
};

struct WrapFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const WrapFrame&, const WrapFrame&) = default;
};

struct WrapGeometry {
    // One frame per item, in order, with y growing downwards.
    std::vector<WrapFrame> frames;
    // The height that holds every line, with the margin below the last.
    double height = 0;
};

// Lays the items out in lines of the width; margin is the gap between items,
// between lines and below the last line. A negative size (no intrinsic size)
// counts as 0. Right to left mirrors each line against the width.
WrapGeometry wrapItems(const std::vector<WrapItemSize>& items, double width, double margin, bool rightToLeft);

} // namespace glyphora
