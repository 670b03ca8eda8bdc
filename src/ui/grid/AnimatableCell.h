#pragma once
// A grid cell whose preview can animate: the grid's reveal fades it in while
// it slides into place, and the grid stops its animations before it reloads.
// Main thread only.

namespace glyphora {

class AnimatableCell {
public:
    virtual ~AnimatableCell() = default;
    // Fades the cell in over `duration` seconds while it moves from its place
    // shifted by (dx, dy) points to its place, starting after `delay`
    // seconds; a reveal replaces one that runs. The cell is transparent
    // while it waits for its start.
    virtual void reveal(double duration, double delay, double dx, double dy) = 0;
    // Ends every animation of the cell and of its preview: the cell shows as
    // it is at rest.
    virtual void stopAnimations() = 0;
};

} // namespace glyphora
