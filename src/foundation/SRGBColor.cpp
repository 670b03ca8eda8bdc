#include "foundation/SRGBColor.h"

#include <cmath>
#include <numbers>

namespace glyphora {

ReferenceWhite ReferenceWhite::of(WhitePoint white)
{
    switch (white) {
    case WhitePoint::D50:
        return {0.9642956764295677, 0.8251046025104602};
    case WhitePoint::D65:
        break;
    }
    return {0.9504559270516716, 1.0890577507598784};
}

double SRGBColor::decode(double component)
{
    if (component < 0.04045)
        return component / 12.92;
    return std::pow((component + 0.055) / 1.055, 2.4);
}

double SRGBColor::encode(double linear)
{
    if (linear < 0.0031308)
        return linear * 12.92;
    return 1.055 * std::pow(linear, 0.4166666666666667) - 0.055;
}

SRGBColor SRGBColor::linearBlend(const SRGBColor& other, double fraction) const
{
    if (fraction <= 0)
        return *this;
    if (fraction >= 1)
        return other;
    auto mix = [fraction](double a, double b) { return (1 - fraction) * a + fraction * b; };
    return {mix(red, other.red), mix(green, other.green), mix(blue, other.blue), mix(alpha, other.alpha)};
}

bool SRGBColor::isDark() const
{
    return (299 * red + 587 * green + 114 * blue) / 1000 < 0.5;
}

XYZ SRGBColor::xyz() const
{
    const double r = decode(red);
    const double g = decode(green);
    const double b = decode(blue);
    return {0.4123907992659595 * r + 0.35758433938387796 * g + 0.1804807884018343 * b,
            0.21263900587151036 * r + 0.7151686787677559 * g + 0.07219231536073371 * b,
            0.01933081871559185 * r + 0.11919477979462599 * g + 0.9505321522496606 * b, WhitePoint::D65};
}

SRGBColor SRGBColor::fromXYZ(const XYZ& xyz)
{
    double x = xyz.x;
    double y = xyz.y;
    double z = xyz.z;
    if (xyz.white == WhitePoint::D50) {
        // Bradford adaptation from D50 to D65.
        x = 0.955473421488075 * xyz.x - 0.02309845494876471 * xyz.y + 0.06325924320057072 * xyz.z;
        y = -0.0283697093338637 * xyz.x + 1.0099953980813041 * xyz.y + 0.021041441191917323 * xyz.z;
        z = 0.012314014864481998 * xyz.x - 0.020507649298898964 * xyz.y + 1.330365926242124 * xyz.z;
    }
    const double r = 3.2409699419045213 * x - 1.5373831775700935 * y - 0.4986107602930033 * z;
    const double g = -0.9692436362808798 * x + 1.8759675015077206 * y + 0.04155505740717561 * z;
    const double b = 0.05563007969699361 * x - 0.20397695888897657 * y + 1.0569715142428786 * z;
    return {encode(r), encode(g), encode(b), 1};
}

Lab SRGBColor::lab(const XYZ& xyz)
{
    const auto white = ReferenceWhite::of(xyz.white);
    auto f = [](double t) { return t > 0.008856 ? std::pow(t, 1.0 / 3.0) : 7.787 * t + 0.13793103448275862; };
    const double fx = f(xyz.x / white.x);
    const double fy = f(xyz.y);
    const double fz = f(xyz.z / white.z);
    double l = 116 * fy - 16;
    if (l < 0)
        l = 0;
    return {l, 500 * (fx - fy), 200 * (fy - fz), xyz.white};
}

XYZ SRGBColor::xyz(const Lab& lab)
{
    const auto white = ReferenceWhite::of(lab.white);
    const double fy = (lab.l + 16) / 116;
    const double fx = fy + lab.a / 500;
    const double fz = fy - lab.b / 200;
    auto g = [](double t) { return t > 0.206893034 ? t * t * t : (t - 0.13793103448275862) / 7.787; };
    return {white.x * g(fx), g(fy), white.z * g(fz), lab.white};
}

bool SRGBColor::isDisplayable(double lightness, double chroma, double hue, WhitePoint white)
{
    const double radians = hue * std::numbers::pi / 180;
    const Lab lab{lightness, chroma * std::cos(radians), chroma * std::sin(radians), white};
    const SRGBColor color = fromXYZ(xyz(lab));
    auto inside = [](double component) { return component >= 0 && component <= 1; };
    return inside(color.red) && inside(color.green) && inside(color.blue);
}

LCH SRGBColor::clampedChroma(double lightness, double chroma, double hue, WhitePoint white)
{
    if (isDisplayable(lightness, chroma, hue, white))
        return {lightness, chroma, hue, white};
    // Bisection needs finite bounds: with an infinite or undefined value it
    // would never narrow, so such a colour falls back to grey.
    if (chroma <= 0.01 || !std::isfinite(lightness) || !std::isfinite(chroma) || !std::isfinite(hue))
        return {lightness, 0, hue, white};
    double low = 0;
    double high = chroma;
    while (high - low > 0.01) {
        const double middle = (low + high) / 2;
        if (isDisplayable(lightness, middle, hue, white))
            low = middle;
        else
            high = middle;
    }
    return {lightness, low, hue, white};
}

GoldenRatioShade SRGBColor::goldenRatioShade(double lightness, double contrast)
{
    constexpr double phi = 1.618033988749895;
    constexpr double inversePhi = 0.6180339887498948;
    const double p = std::pow((contrast + 40) / 1.4142135623730951, phi);
    const double q = std::pow(lightness, phi);
    double lighter = std::pow(q + p, inversePhi);
    if (lighter > 100)
        lighter = 100;
    const double difference = q - p;
    double darker = std::copysign(std::pow(std::fabs(difference), inversePhi), difference);
    if (darker < 0)
        darker = 0;
    return {lightness, contrast, lighter, darker};
}

} // namespace glyphora
