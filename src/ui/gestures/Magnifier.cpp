#include "ui/gestures/Magnifier.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

Magnifier::Magnifier(double minValue, double maxValue, Scaling scaling)
    : minValue_(minValue), maxValue_(std::max(minValue, maxValue)), scaling_(scaling)
{
    rawValue_ = value_ = std::clamp(1.0, minValue_, maxValue_);
}

Magnifier::Magnifier(double minValue, double maxValue, Scaling scaling, Preferences& prefs,
                     const Preferences::Key<std::int64_t>& storageKey)
    : Magnifier(minValue, maxValue, scaling)
{
    prefs_ = &prefs;
    storageKey_ = &storageKey;
    // A stored value outside the bounds (edited by hand, or bounds lowered
    // since) shows as the nearest bound until the user moves it.
    rawValue_ = value_ = std::clamp(static_cast<double>(prefs.integer(storageKey)), minValue_, maxValue_);
}

void Magnifier::setSlider(Slider* slider)
{
    slider_ = slider;
    if (!slider_)
        return;
    slider_->setBounds(minValue_, maxValue_);
    slider_->moveKnob(position(value_));
}

double Magnifier::position(double value) const
{
    if (scaling_.kind == Scaling::Kind::linear)
        return value;
    // The knob runs over [min, max] too; a zero or negative bound has no
    // logarithm, and such a magnifier moves its knob linearly.
    if (minValue_ <= 0 || maxValue_ <= minValue_ || value <= 0)
        return std::clamp(value, minValue_, maxValue_);
    const double relative = std::log(value / minValue_) / std::log(maxValue_ / minValue_);
    return minValue_ + (maxValue_ - minValue_) * std::clamp(relative, 0.0, 1.0);
}

double Magnifier::valueAt(double position) const
{
    if (scaling_.kind == Scaling::Kind::linear || minValue_ <= 0)
        return std::clamp(position, minValue_, maxValue_);
    if (maxValue_ == minValue_)
        return minValue_;
    const double relative = (position - minValue_) / (maxValue_ - minValue_);
    return std::clamp(minValue_ * std::pow(maxValue_ / minValue_, relative), minValue_, maxValue_);
}

void Magnifier::sliderMoved(double position)
{
    setRawValue(valueAt(position));
}

void Magnifier::setRawValue(double rawValue)
{
    rawValue = std::clamp(rawValue, minValue_, maxValue_);
    if (rawValue == rawValue_)
        return;
    rawValue_ = rawValue;
    if (slider_)
        slider_->moveKnob(position(rawValue));
    setValue(rawValue);
}

void Magnifier::setValue(double value)
{
    if (storageKey_)
        value = std::round(value);
    if (value == value_)
        return;
    value_ = value;
    if (storageKey_)
        prefs_->set(static_cast<std::int64_t>(value), *storageKey_);
    if (onChange_)
        onChange_(value);
}

void Magnifier::magnify(double magnification)
{
    const double delta = scaling_.kind == Scaling::Kind::logarithmic ? magnification * value_ * scaling_.pinch
                                                                     : magnification * scaling_.pinch;
    setRawValue(value_ + delta);
}

void Magnifier::stepUp(const std::vector<double>& steps)
{
    const auto next = std::find_if(steps.begin(), steps.end(), [this](double step) { return step > value_; });
    setRawValue(next != steps.end() ? *next : maxValue_);
}

void Magnifier::stepDown(const std::vector<double>& steps)
{
    const auto next = std::find_if(steps.rbegin(), steps.rend(), [this](double step) { return step < value_; });
    setRawValue(next != steps.rend() ? *next : minValue_);
}

} // namespace glyphora
