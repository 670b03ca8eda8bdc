#pragma once
// Something that keeps pointer-tracking rectangles over a widget and must
// recompute them when the widget's visible part changes (after a scroll or a
// relayout). updateTrackingAreasRecursively() finds these on a widget and on
// its direct QObject children.

namespace glyphora {

class TrackingAreaOwner {
public:
    virtual ~TrackingAreaOwner() = default;
    // Whether tracking is installed; only then is an update due.
    virtual bool hasTrackingAreas() const = 0;
    virtual void updateTrackingAreas() = 0;
};

} // namespace glyphora
