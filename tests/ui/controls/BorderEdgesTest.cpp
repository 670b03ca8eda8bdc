#include "ui/controls/BorderEdges.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphora;

TEST(BorderEdges, RectanglesPerEdgeSizeAndInset)
{
    using E = BorderEdges;
    struct Case {
        const char* name;
        BorderEdges edges;
        EdgeInsets inset;
        double size;
        std::vector<Rect> rects;
    };
    const Case cases[] = {
        {"no edges", {}, {2, 3, 4, 5}, 3, {}},
        {"left and right", {E::left | E::right}, {}, 1, {{{0, 0}, {1, 20}}, {{99, 0}, {1, 20}}}},
        {"top with inset", {E::top}, {2, 3, 4, 5}, 1, {{{3, 2}, {92, 1}}}},
        {"bottom with inset", {E::bottom}, {2, 3, 4, 5}, 1, {{{3, 15}, {92, 1}}}},
        {"right, thicker, inset", {E::right}, {2, 3, 4, 5}, 2, {{{93, 2}, {2, 14}}}},
        // Drawn in the order left, right, top, bottom whatever the bits;
        // both rectangles cover a shared corner.
        {"all four",
         {E::top | E::bottom | E::left | E::right},
         {},
         1,
         {{{0, 0}, {1, 20}}, {{99, 0}, {1, 20}}, {{0, 0}, {100, 1}}, {{0, 19}, {100, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(borderEdgeRects({100, 20}, c.inset, c.size, c.edges), c.rects);
    }
}
