#include "ui/controls/BorderEdges.h"

namespace glyphora {

std::vector<Rect> borderEdgeRects(Size size, const EdgeInsets& inset, double borderSize, BorderEdges edges)
{
    const double w = size.width;
    const double h = size.height;
    const double s = borderSize;
    std::vector<Rect> rects;
    if (edges.contains(BorderEdges::left))
        rects.push_back({{inset.left, inset.top}, {s, h - inset.top - inset.bottom}});
    if (edges.contains(BorderEdges::right))
        rects.push_back({{w - s - inset.right, inset.top}, {s, h - inset.top - inset.bottom}});
    if (edges.contains(BorderEdges::top))
        rects.push_back({{inset.left, inset.top}, {w - inset.left - inset.right, s}});
    if (edges.contains(BorderEdges::bottom))
        rects.push_back({{inset.left, h - s - inset.bottom}, {w - inset.left - inset.right, s}});
    return rects;
}

} // namespace glyphora
