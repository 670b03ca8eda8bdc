#include "ui/gestures/MagnificationGesture.h"

#include <cstdlib>

namespace glyphora {

namespace {
constexpr int notch = 120;
}

void SteppedMagnifier::step(int steps)
{
    for (; steps > 0; --steps)
        magnifier_.stepUp(steps_);
    for (; steps < 0; ++steps)
        magnifier_.stepDown(steps_);
}

void MagnificationGesture::beginPinch(bool alternative)
{
    state_ = State::began;
    magnification_ = 0;
    alternative_ = alternative;
    target_ = provider_ ? provider_(*this) : nullptr;
}

void MagnificationGesture::changePinch(double delta)
{
    // A zoom without a begin (the begin went to another widget) starts one.
    if (state_ != State::began && state_ != State::changed)
        beginPinch(alternative_);
    state_ = State::changed;
    magnification_ += delta;
    if (target_)
        target_->magnify(delta);
}

void MagnificationGesture::endPinch()
{
    state_ = State::ended;
    target_ = nullptr;
}

bool MagnificationGesture::wheel(int angleDelta, bool alternative)
{
    alternative_ = alternative;
    Magnifyable* target = provider_ ? provider_(*this) : nullptr;
    if (!target)
        return false;
    // A turn the other way starts counting afresh.
    if ((angleDelta > 0) != (wheelRemainder_ > 0) && wheelRemainder_ != 0)
        wheelRemainder_ = 0;
    wheelRemainder_ += angleDelta;
    const int steps = wheelRemainder_ / notch;
    if (steps == 0)
        return true;
    wheelRemainder_ -= steps * notch;
    target->step(steps);
    return true;
}

} // namespace glyphora
