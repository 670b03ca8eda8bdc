#pragma once
// A press that may become a drag: made at the mouse-down with the press
// position (window coordinates) and a squared distance threshold; the first
// mouse move farther from the start than the threshold starts the drag (the
// handler runs once, with that position) and later moves do nothing.
// Main thread only.

#include "foundation/Geometry.h"

#include <functional>

namespace glyphora {

class DragStarter {
public:
    using Handler = std::function<void(Point windowPoint)>;

    DragStarter(Point startPoint, double squaredThreshold, Handler handler)
        : startPoint_(startPoint), squaredThreshold_(squaredThreshold), handler_(std::move(handler))
    {
    }

    // Returns true when this move started the drag.
    bool mouseDragged(Point windowPoint)
    {
        if (isStarted_)
            return false;
        const double dx = windowPoint.x - startPoint_.x;
        const double dy = windowPoint.y - startPoint_.y;
        if (dx * dx + dy * dy <= squaredThreshold_)
            return false;
        isStarted_ = true;
        if (handler_)
            handler_(windowPoint);
        return true;
    }

    bool isStarted() const { return isStarted_; }
    Point startPoint() const { return startPoint_; }

private:
    Point startPoint_;
    double squaredThreshold_;
    Handler handler_;
    bool isStarted_ = false;
};

} // namespace glyphora
