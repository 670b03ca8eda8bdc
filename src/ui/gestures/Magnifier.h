#pragma once
// A zoom value between two bounds that a slider, a pinch and menu steps
// drive: the preview size and tracking of the toolbar, the factors of a text
// layout. The value moves on a logarithmic scale (sizes: equal slider moves
// multiply the value by equal factors) or a linear one (tracking).
//
// With a storage key the value is a whole number: each new value is rounded,
// and only a changed whole number is stored under the key and reported to
// onChange. Without a key every change is reported.
//
// A slider bound to the magnifier gets the bounds, its knob follows the
// value, and its moves come back through sliderMoved(). Main thread only.

#include "foundation/Preferences.h"

#include <functional>
#include <optional>
#include <vector>

namespace glyphora {

class Magnifier {
public:
    struct Scaling {
        enum class Kind { logarithmic, linear };
        Kind kind = Kind::linear;
        // The pinch factor (logarithmic) or pinch constant (linear).
        double pinch = 0;

        static Scaling logarithmic(double pinchFactor) { return {Kind::logarithmic, pinchFactor}; }
        static Scaling linear(double pinchConstant) { return {Kind::linear, pinchConstant}; }
    };

    // What a magnifier needs of its slider. Knob positions run over the
    // bounds the magnifier gives.
    class Slider {
    public:
        virtual ~Slider() = default;
        virtual void setBounds(double minimum, double maximum) = 0;
        virtual void moveKnob(double position) = 0;
    };

    // A magnifier whose value starts at 1 (clamped into the bounds).
    Magnifier(double minValue, double maxValue, Scaling scaling);
    // A stored magnifier: the value starts at the stored whole number.
    // `prefs` outlives the magnifier.
    Magnifier(double minValue, double maxValue, Scaling scaling, Preferences& prefs,
              const Preferences::Key<std::int64_t>& storageKey);

    double minValue() const { return minValue_; }
    double maxValue() const { return maxValue_; }
    double value() const { return value_; }
    double rawValue() const { return rawValue_; }

    void setOnChange(std::function<void(double value)> onChange) { onChange_ = std::move(onChange); }

    // Binds the slider (or none); the slider outlives the binding.
    void setSlider(Slider* slider);
    // The user moved the slider's knob to the position.
    void sliderMoved(double position);

    // Clamps the value into the bounds; a different one moves the knob and
    // becomes the value.
    void setRawValue(double rawValue);
    // A pinch of the given magnification.
    void magnify(double magnification);
    // The first step above the value (the maximum when none is), and the
    // last step below it (the minimum when none is). Steps ascend.
    void stepUp(const std::vector<double>& steps);
    void stepDown(const std::vector<double>& steps);

    // The knob position of a value and the value of a knob position.
    double position(double value) const;
    double valueAt(double position) const;

private:
    void setValue(double value);

    double minValue_;
    double maxValue_;
    Scaling scaling_;
    Preferences* prefs_ = nullptr;
    const Preferences::Key<std::int64_t>* storageKey_ = nullptr;
    Slider* slider_ = nullptr;
    std::function<void(double)> onChange_;
    double rawValue_ = 1;
    double value_ = 1;
};

} // namespace glyphora
