#include "parsing/FontTrait.h"

#include "foundation/Error.h"
#include "platform/facilities/fonts/FontFace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace glyphora::FontTrait {

namespace {

using Op = StorePredicate::Operator;

StorePredicate compare(const char* keyPath, Op op, double value)
{
    return StorePredicate::compare(keyPath, op, value);
}

struct Anchor {
    double normalized;
    double scale;
};

// Normalised weight against the 1...1000 scale, ascending.
constexpr std::array<Anchor, 11> weightAnchors = {{
    {-0.9, 0},
    {-0.6, 100},
    {-0.4, 200},
    {-0.23, 300},
    {0.0, 400},
    {0.2, 500},
    {0.3, 600},
    {0.4, 700},
    {0.6, 800},
    {0.8, 900},
    {1.0, 1000},
}};

constexpr double anchorTolerance = 0.0001;

} // namespace

StorePredicate Weight::predicate() const
{
    switch (value_) {
    case thin: return compare("weight", Op::lessOrEqual, -0.5);
    case light: return compare("weight", Op::greater, -0.5) && compare("weight", Op::less, 0.0);
    case regular: return compare("weight", Op::equal, 0.0);
    case bold: return compare("weight", Op::greater, 0.0) && compare("weight", Op::less, 0.5);
    case black: return compare("weight", Op::greaterOrEqual, 0.5);
    }
    return StorePredicate::falsePredicate();
}

std::span<const Weight::Case> Weight::allCases() noexcept
{
    static constexpr std::array all = {thin, light, regular, bold, black};
    return all;
}

StorePredicate Width::predicate() const
{
    switch (value_) {
    case narrow: return compare("width", Op::less, 0.0);
    case normal: return compare("width", Op::equal, 0.0);
    case wide: return compare("width", Op::greater, 0.0);
    }
    return StorePredicate::falsePredicate();
}

std::span<const Width::Case> Width::allCases() noexcept
{
    static constexpr std::array all = {narrow, normal, wide};
    return all;
}

StorePredicate Slant::predicate() const
{
    switch (value_) {
    case normal: return compare("slant", Op::equal, 0.0);
    case oblique: return compare("slant", Op::notEqual, 0.0);
    }
    return StorePredicate::falsePredicate();
}

std::span<const Slant::Case> Slant::allCases() noexcept
{
    static constexpr std::array all = {normal, oblique};
    return all;
}

StorePredicate XRatio::predicate() const
{
    switch (value_) {
    case low: return compare("xRatio", Op::less, 0.42);
    case medium: return compare("xRatio", Op::greaterOrEqual, 0.42) && compare("xRatio", Op::lessOrEqual, 0.6);
    case high: return compare("xRatio", Op::greater, 0.6);
    }
    return StorePredicate::falsePredicate();
}

std::span<const XRatio::Case> XRatio::allCases() noexcept
{
    static constexpr std::array all = {low, medium, high};
    return all;
}

namespace {
constexpr std::array<std::string_view, 6> styleRawValues = {"serif",      "sans",       "script",
                                                            "ornamental", "monospaced", "symbolic"};
}

std::string_view Style::rawValue() const noexcept { return styleRawValues[static_cast<std::size_t>(value_)]; }

std::optional<Style> Style::fromRawValue(std::string_view text) noexcept
{
    for (Style style : allCases())
        if (style.rawValue() == text)
            return style;
    return std::nullopt;
}

std::span<const Style> Style::allCases() noexcept
{
    static constexpr std::array<Style, 6> all = {serif, sans, script, ornamental, monospaced, symbolic};
    return all;
}

double cssWeight(double normalized) noexcept
{
    if (std::isnan(normalized))
        return 0;
    const Anchor& first = weightAnchors.front();
    if (normalized < first.normalized)
        return 1;
    if (std::abs(normalized - first.normalized) < anchorTolerance)
        return std::max(first.scale, 1.0);
    for (std::size_t index = 1; index < weightAnchors.size(); ++index) {
        const Anchor& previous = weightAnchors[index - 1];
        const Anchor& anchor = weightAnchors[index];
        // A value just below an anchor is interpolated (and rounds to the
        // anchor's value); only one at or just above takes it directly.
        if (anchor.normalized > normalized) {
            const double fraction = (normalized - previous.normalized) / (anchor.normalized - previous.normalized);
            return std::round(previous.scale + fraction * (anchor.scale - previous.scale));
        }
        if (index + 1 < weightAnchors.size() && std::abs(normalized - anchor.normalized) < anchorTolerance)
            return std::max(anchor.scale, 1.0);
    }
    return weightAnchors.back().scale;
}

double normalizedWeight(double cssWeight) noexcept
{
    if (std::isnan(cssWeight))
        return 0;
    if (cssWeight <= weightAnchors.front().scale)
        return weightAnchors.front().normalized;
    for (std::size_t index = 1; index < weightAnchors.size(); ++index) {
        const Anchor& previous = weightAnchors[index - 1];
        const Anchor& anchor = weightAnchors[index];
        if (cssWeight == anchor.scale)
            return anchor.normalized;  // exact, so that 400 is exactly regular
        if (cssWeight < anchor.scale) {
            const double fraction = (cssWeight - previous.scale) / (anchor.scale - previous.scale);
            return previous.normalized + fraction * (anchor.normalized - previous.normalized);
        }
    }
    return weightAnchors.back().normalized;
}

double normalizedWidth(int widthClass) noexcept
{
    if (widthClass < 1 || widthClass > 9)
        return 0;
    return (widthClass - 5) / 4.0;
}

double normalizedSlant(double italicAngle, bool italic) noexcept
{
    if (!std::isfinite(italicAngle))
        italicAngle = 0;
    const double slant = std::clamp(-italicAngle / 30.0, -1.0, 1.0);
    if (slant == 0 && italic)
        return 0.07;
    return slant == 0 ? 0.0 : slant;  // never -0
}

Traits traits(const FontFace& font)
{
    const FontFace::StyleFacts facts = font.styleFacts();
    Traits traits;

    std::optional<double> weight;
    if (facts.weightClass && *facts.weightClass != 0)
        weight = *facts.weightClass;
    if (!weight) {
        try {
            for (const auto& axis : font.variationAxes())
                if (axis.tag == FontFace::tag("wght")) {
                    weight = axis.defaultValue;
                    break;
                }
        } catch (const Error<FontFace::VariationError>&) {
            // Unreadable variations tell nothing about the weight.
        }
    }
    traits.weight = normalizedWeight(weight.value_or(facts.bold ? 700 : 400));
    traits.width = facts.widthClass ? normalizedWidth(*facts.widthClass) : 0.0;
    traits.slant = normalizedSlant(facts.italicAngle, facts.italic);
    return traits;
}

} // namespace glyphora::FontTrait
