#include "ui/frames/ShakePath.h"

namespace glyphora {

std::vector<Point> shakePath(Point origin, double width, int count, double vigour)
{
    std::vector<Point> points{origin};
    const double offset = width * vigour;
    for (int i = 0; i < count; ++i) {
        points.push_back({origin.x - offset, origin.y});
        points.push_back({origin.x + offset, origin.y});
    }
    // Closing the path: the window ends where it began.
    if (count > 0)
        points.push_back(origin);
    return points;
}

} // namespace glyphora
