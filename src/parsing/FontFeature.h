#pragma once
// The small fixed vocabulary by which the library describes and filters fonts
// by typographic feature. The raw strings are stored with every font as its
// feature keys and matched by the feature filters, so they never change.

#include "parsing/Option.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace glyphora {

class FontFeature {
public:
    enum class Ligature : std::uint8_t { commonLigatures, rareLigatures, otherLigatures };
    enum class Fraction : std::uint8_t { verticalFractions, diagonalFractions };
    enum class Alternate : std::uint8_t { characterAlternates, stylisticAlternates, contextualAlternates };
    enum class Vertical : std::uint8_t { superiors, inferiors, ordinals, scientificInferiors };
    enum class SmallCap : std::uint8_t { lowerSmallCaps, upperSmallCaps };
    enum class FigureSpacing : std::uint8_t { proportionalFigures, monospacedFigures };
    enum class FigureStyle : std::uint8_t { traditionalFigures, liningFigures };

    // The cases, in order; each carries a selector of its own enumeration.
    enum class Case : std::uint8_t {
        ligature,
        fraction,
        alternate,
        vertical,
        smallCap,
        figureSpacing,
        figureStyle,
    };

    // Alternatives in the order of Case.
    using Selector = std::variant<Ligature, Fraction, Alternate, Vertical, SmallCap, FigureSpacing, FigureStyle>;

    static FontFeature ligature(Ligature selector) { return FontFeature(selector); }
    static FontFeature fraction(Fraction selector) { return FontFeature(selector); }
    static FontFeature alternate(Alternate selector) { return FontFeature(selector); }
    static FontFeature vertical(Vertical selector) { return FontFeature(selector); }
    static FontFeature smallCap(SmallCap selector) { return FontFeature(selector); }
    static FontFeature figureSpacing(FigureSpacing selector) { return FontFeature(selector); }
    static FontFeature figureStyle(FigureStyle selector) { return FontFeature(selector); }

    Case kind() const noexcept { return static_cast<Case>(selector_.index()); }
    const Selector& selector() const noexcept { return selector_; }

    // The selector's raw string; the case adds nothing ("commonLigatures").
    std::string_view rawValue() const noexcept;
    // Tries the selector enumerations in case order; exact, case-sensitive.
    static std::optional<FontFeature> fromRawValue(std::string_view text);

    std::string displayName() const;

    // Every value of one case in selector order, for the font filter controls.
    static std::vector<FontFeature> ligatures();
    static std::vector<FontFeature> fractions();
    static std::vector<FontFeature> alternates();
    static std::vector<FontFeature> verticals();
    static std::vector<FontFeature> smallCaps();

    friend bool operator==(const FontFeature&, const FontFeature&) noexcept = default;

private:
    explicit FontFeature(Selector selector) : selector_(selector) {}

    Selector selector_;
};

template <>
struct OptionTraits<FontFeature::Ligature> {
    using E = FontFeature::Ligature;
    static constexpr std::array cases{E::commonLigatures, E::rareLigatures, E::otherLigatures};
    static constexpr std::array<std::string_view, 3> rawValues{"commonLigatures", "rareLigatures", "otherLigatures"};
};

template <>
struct OptionTraits<FontFeature::Fraction> {
    using E = FontFeature::Fraction;
    static constexpr std::array cases{E::verticalFractions, E::diagonalFractions};
    static constexpr std::array<std::string_view, 2> rawValues{"verticalFractions", "diagonalFractions"};
};

template <>
struct OptionTraits<FontFeature::Alternate> {
    using E = FontFeature::Alternate;
    static constexpr std::array cases{E::characterAlternates, E::stylisticAlternates, E::contextualAlternates};
    static constexpr std::array<std::string_view, 3> rawValues{"characterAlternates", "stylisticAlternates",
                                                               "contextualAlternates"};
};

template <>
struct OptionTraits<FontFeature::Vertical> {
    using E = FontFeature::Vertical;
    static constexpr std::array cases{E::superiors, E::inferiors, E::ordinals, E::scientificInferiors};
    static constexpr std::array<std::string_view, 4> rawValues{"superiors", "inferiors", "ordinals",
                                                               "scientificInferiors"};
};

template <>
struct OptionTraits<FontFeature::SmallCap> {
    using E = FontFeature::SmallCap;
    static constexpr std::array cases{E::lowerSmallCaps, E::upperSmallCaps};
    static constexpr std::array<std::string_view, 2> rawValues{"lowerSmallCaps", "upperSmallCaps"};
};

template <>
struct OptionTraits<FontFeature::FigureSpacing> {
    using E = FontFeature::FigureSpacing;
    static constexpr std::array cases{E::proportionalFigures, E::monospacedFigures};
    static constexpr std::array<std::string_view, 2> rawValues{"proportionalFigures", "monospacedFigures"};
};

template <>
struct OptionTraits<FontFeature::FigureStyle> {
    using E = FontFeature::FigureStyle;
    static constexpr std::array cases{E::traditionalFigures, E::liningFigures};
    static constexpr std::array<std::string_view, 2> rawValues{"traditionalFigures", "liningFigures"};
};

} // namespace glyphora

template <>
struct std::hash<glyphora::FontFeature> {
    std::size_t operator()(const glyphora::FontFeature& feature) const noexcept
    {
        return std::hash<std::string_view>{}(feature.rawValue()) * 31 + static_cast<std::size_t>(feature.kind());
    }
};
