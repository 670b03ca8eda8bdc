#pragma once
// The arithmetic of the slider: where the knob sits for a value, which value
// a pointer position stands for (with the pull of the markers), where the
// ticks and the fill go. The knob's centre travels from 8.5 px to W - 8.5 px;
// a right-to-left slider is the mirror image.

#include <optional>
#include <utility>
#include <vector>

namespace glyphora {

struct SliderGeometry {
    // Half the widest knob plus its shadow: the knob never leaves the view.
    static constexpr double endInset = 8.5;
    // How close (as a fraction of the travel) the current value must be to
    // a marker for the marker to hold the knob.
    static constexpr double holdTolerance = 0.002;
    // Ticks at the ends are pushed this far outwards, beyond the knob's ends.
    static constexpr double endTickOffset = 3;

    double width = 0;
    double minValue = 0;
    double maxValue = 100;
    bool rightToLeft = false;

    // (value - min) / (max - min), unclamped; 0 when the range is empty.
    double fraction(double value) const;
    // The value at a fraction of the range.
    double valueAt(double fraction) const;
    // The value kept within the range; the minimum wins when the range is
    // inverted.
    double clamp(double value) const;
    // The x of the knob's centre for the value, within [0, width].
    double position(double value) const;

    // The fraction of the travel a pointer at x stands for (unclamped), the
    // offset being where inside the knob the drag began.
    double pointerFraction(double x, std::optional<double> startDragOffset) const;
    // The new value for a pointer at x, clamped. With snapToMarker the nearest
    // marker wins (the earlier one on a tie); otherwise a marker holds a knob
    // that sits on it until the pointer leaves its snapping band.
    double valueForPointer(double x, std::optional<double> startDragOffset, bool snapToMarker,
                           const std::vector<double>& markers, double currentValue, double snapping) const;

    // The x of a marker's tick centre: on a half pixel, the end ticks pushed
    // outwards.
    double markerTickX(double marker) const;
    // The x of the fill's zero point: 0 with zeroFill over a range that
    // starts below 0, else the leading end.
    double zeroPosition(bool zeroFill) const;
    // Where the fill runs, from its left to its right edge: between the zero
    // point (0 with zeroFill over a range that starts below 0, else the
    // leading end) and the knob.
    std::pair<double, double> fillSpan(double value, bool zeroFill) const;
    // The knob's entry animation: longer the farther the knob has to go.
    double nudgeDuration(double value) const;
};

} // namespace glyphora
