#pragma once
// The number arithmetic of a numeric editor row: the range fraction that the
// fill bar shows and a drag moves, on a linear or logarithmic scale, the
// rounding of dragged values and the arrow keys' steps.
//
// A logarithmic scale needs a range of positive numbers: over a range that
// reaches 0 or below, the editor maps linearly instead of drawing a fill that
// is not a number.

namespace glyphora {

struct NumericScale {
    double minValue = 0;
    double maxValue = 1;
    bool isLogarithmic = false;

    bool mapsLogarithmically() const;
    // Where the value sits in the range; unclamped (a value outside the range
    // gives a fraction outside [0, 1]). 0 when it cannot be placed (an empty
    // range, a value of 0 or less on a logarithmic scale).
    double fraction(double value) const;
    double value(double fraction) const;
    // The value kept within the range; the minimum wins when it is inverted.
    double clamp(double value) const;

    // The value a horizontal drag of dx px gives, from the start fraction,
    // when gestureScale px cross the whole range; rounded to the decimals,
    // unclamped.
    double dragValue(double startFraction, double dx, double gestureScale, int decimals) const;

    // Rounded to decimals places, halves away from zero; zero is +0.
    static double rounded(double value, int decimals);
    // The arrow keys' step: 10^-decimals, a tenth of it with Alt (which
    // wins), ten times it with Shift.
    static double arrowStep(int decimals, bool shift, bool alt);
};

} // namespace glyphora
