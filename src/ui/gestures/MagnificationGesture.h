#pragma once
// The zoom of the previews by pinching on a touchpad and by Ctrl with the
// mouse wheel. A pinch reports the change of its magnification step by
// step; each step goes to the Magnifyable that the gesture's target
// provider names when the pinch begins (the toolbar asks its content
// controller: the preview size, or the tracking while that slider shows).
// A wheel with Ctrl moves one step of the target's step list per notch
// (120 units of angle); smaller deltas, as a touchpad sends, add up to
// notches. Main thread only.

#include "foundation/Geometry.h"
#include "ui/gestures/Magnifier.h"

#include <functional>
#include <optional>
#include <vector>

namespace glyphora {

// What a pinch or a wheel notch zooms.
class Magnifyable {
public:
    virtual ~Magnifyable() = default;
    // One pinch step of the given magnification (0.1: ten percent larger).
    virtual void magnify(double magnification) = 0;
    // Up (positive) or down (negative) that many steps.
    virtual void step(int steps) = 0;
};

// A magnifier with the steps its menu items and wheel notches move through.
class SteppedMagnifier final : public Magnifyable {
public:
    // Both outlive this object; steps ascend.
    SteppedMagnifier(Magnifier& magnifier, const std::vector<double>& steps) : magnifier_(magnifier), steps_(steps) {}
    void magnify(double magnification) override { magnifier_.magnify(magnification); }
    void step(int steps) override;

private:
    Magnifier& magnifier_;
    const std::vector<double>& steps_;
};

class MagnificationGesture {
public:
    enum class State { possible, began, changed, ended };

    // The target for the gesture as it stands (none: the gesture does nothing).
    // The target outlives the gesture it was named for.
    using TargetProvider = std::function<Magnifyable*(const MagnificationGesture&)>;

    void setTargetProvider(TargetProvider provider) { provider_ = std::move(provider); }

    State state() const { return state_; }
    // The magnification of the pinch so far (0 at its start).
    double magnification() const { return magnification_; }
    // The pinch or notch runs with Alt held: the alternative target (tracking).
    bool isAlternative() const { return alternative_; }
    // Where the pointer is, in screen coordinates, for the events that
    // follow (a target may depend on the place); none when not known.
    void setLocation(std::optional<Point> location) { location_ = location; }
    const std::optional<Point>& location() const { return location_; }

    void beginPinch(bool alternative);
    void changePinch(double delta);
    void endPinch();

    // A wheel turned with Ctrl held, in eighths of a degree (120 a notch);
    // positive zooms in. Answers whether there is a target for it; without
    // one the turn is not counted.
    bool wheel(int angleDelta, bool alternative);

private:
    State state_ = State::possible;
    double magnification_ = 0;
    bool alternative_ = false;
    std::optional<Point> location_;
    int wheelRemainder_ = 0;
    Magnifyable* target_ = nullptr;
    TargetProvider provider_;
};

} // namespace glyphora
