#pragma once
// A drag anywhere in a view turned into a value: the value at the start plus
// the travel in one direction times a multiplier, kept within limits. The
// gesture keeps the latest pointer positions in a short history.
//
// Lifecycle, driven by the owner on the main thread: made with the start event
// (inactive: the value is the start value), begun (begin(): the travel counts
// from the latest position), tracked, and finished (finish(): later events
// are ignored, the last value stays readable). Positions are in a coordinate
// space with y growing downwards, as the views use.

#include "foundation/Geometry.h"
#include "foundation/History.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace glyphora {

template <typename Event>
class EventGesture {
public:
    enum class Direction { north, south, east, west };
    using PointExtractor = std::function<std::vector<Point>(const Event&)>;

    EventGesture(const Event& startEvent, double startValue, double multiplier, double minValue, double maxValue,
                 PointExtractor pointExtractor, int historySize = 20)
        : startValue_(startValue), multiplier_(multiplier), minValue_(minValue), maxValue_(maxValue),
          pointExtractor_(std::move(pointExtractor)), history_(historySize)
    {
        startPoints_ = pointExtractor_(startEvent);
        if (!startPoints_.empty()) {
            startPoint_ = centroid(startPoints_);
            history_.append(startPoint_);
        }
    }

    void begin()
    {
        isActive_ = true;
        if (auto latest = history_.latest())
            startPoint_ = *latest;
    }
    void finish() { isFinished_ = true; }

    // Records the event's position; an event that stands for no point is ignored.
    void track(const Event& event)
    {
        if (isFinished_)
            return;
        const auto points = pointExtractor_(event);
        if (!points.empty())
            history_.append(centroid(points));
    }

    double value(Direction direction) const
    {
        const auto latest = history_.latest();
        if (!isActive_ || !latest)
            return startValue_;
        double travel = 0;
        switch (direction) {
        case Direction::north:
            travel = startPoint_.y - latest->y;
            break;
        case Direction::south:
            travel = latest->y - startPoint_.y;
            break;
        case Direction::east:
            travel = latest->x - startPoint_.x;
            break;
        case Direction::west:
            travel = startPoint_.x - latest->x;
            break;
        }
        return std::min(std::max(startValue_ + travel * multiplier_, minValue_), maxValue_);
    }

    bool isActive() const { return isActive_; }
    bool isFinished() const { return isFinished_; }
    Point startPoint() const { return startPoint_; }
    const History<Point>& history() const { return history_; }

    static Point centroid(const std::vector<Point>& points)
    {
        Point sum;
        for (const auto& point : points) {
            sum.x += point.x;
            sum.y += point.y;
        }
        const auto count = static_cast<double>(points.size());
        return {sum.x / count, sum.y / count};
    }

private:
    std::vector<Point> startPoints_;
    Point startPoint_;
    double startValue_;
    double multiplier_;
    double minValue_;
    double maxValue_;
    PointExtractor pointExtractor_;
    History<Point> history_;
    bool isActive_ = false;
    bool isFinished_ = false;
};

} // namespace glyphora
