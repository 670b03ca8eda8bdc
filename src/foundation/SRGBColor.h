#pragma once
// A colour as gamma-encoded sRGB components, and the colour science the theme
// derives its palette with: mixing, perceptual lightness (CIE L*a*b*), gamut
// fitting and a light-or-dark test for foregrounds. Views convert their own
// colour objects to and from SRGBColor. Components are never clamped: a colour
// outside the sRGB gamut keeps components below 0 or above 1.

namespace glyphora {

enum class WhitePoint { D65, D50 };

// The reference white's X and Z; its Y is 1.
struct ReferenceWhite {
    double x;
    double z;
    static ReferenceWhite of(WhitePoint white);
};

// CIE tristimulus values, Y of the white is 1.
struct XYZ {
    double x = 0, y = 0, z = 0;
    WhitePoint white = WhitePoint::D65;
};

// CIE L*a*b*, L from 0 to 100.
struct Lab {
    double l = 0, a = 0, b = 0;
    WhitePoint white = WhitePoint::D65;
};

// Lightness, chroma and hue in degrees.
struct LCH {
    double lightness = 0, chroma = 0, hue = 0;
    WhitePoint white = WhitePoint::D65;
};

// The lightnesses `contrast` units above and below `lightness` on the
// golden-ratio scale.
struct GoldenRatioShade {
    double lightness;
    double contrast;
    double lighter; // at most 100
    double darker;  // at least 0
};

struct SRGBColor {
    double red = 0, green = 0, blue = 0, alpha = 1;

    // The sRGB transfer functions: encoded component to linear light and back.
    static double decode(double component);
    static double encode(double linear);

    // (1 - fraction) * this + fraction * other on the encoded components and
    // alpha; a fraction at or below 0 gives this colour, at or above 1 the other.
    SRGBColor linearBlend(const SRGBColor& other, double fraction) const;

    // Whether a light foreground suits it: perceived brightness below 0.5.
    bool isDark() const;

    // The colour's XYZ (white D65).
    XYZ xyz() const;
    // The colour of an XYZ triple (adapted from D50 when needed), alpha 1.
    static SRGBColor fromXYZ(const XYZ& xyz);

    static Lab lab(const XYZ& xyz);
    static XYZ xyz(const Lab& lab);

    // Whether the LCH colour lies inside the sRGB gamut (each component in 0...1).
    static bool isDisplayable(double lightness, double chroma, double hue, WhitePoint white);
    // The LCH colour with its chroma reduced, when needed, to what sRGB can
    // show (found by bisection to within 0.01).
    static LCH clampedChroma(double lightness, double chroma, double hue, WhitePoint white);

    static GoldenRatioShade goldenRatioShade(double lightness, double contrast);

    bool operator==(const SRGBColor&) const = default;
};

} // namespace glyphora
