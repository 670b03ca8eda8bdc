#pragma once
// The coarse classes in which fonts are filtered and grouped: weight, width,
// slant and x-height ratio, each a filter over the stored font records, and
// the style classes behind the style tags. Also the mapping between the
// normalised weight that the library stores (-1...1, exactly 0 for regular)
// and a weight on the 1...1000 scale of the font tables, and the normalised
// traits of a face as the library stores them.

#include "foundation/StorePredicate.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace glyphora {

class FontFace;

namespace FontTrait {

class Weight final : public FontPredicatable {
public:
    enum class Case : std::uint8_t { thin, light, regular, bold, black };
    using enum Case;

    Weight(Case value) noexcept : value_(value) {}
    Case value() const noexcept { return value_; }
    // The stored fonts of this class, by their normalised "weight".
    StorePredicate predicate() const override;
    static std::span<const Case> allCases() noexcept;
    friend bool operator==(const Weight& a, const Weight& b) noexcept { return a.value_ == b.value_; }

private:
    Case value_;
};

class Width final : public FontPredicatable {
public:
    enum class Case : std::uint8_t { narrow, normal, wide };
    using enum Case;

    Width(Case value) noexcept : value_(value) {}
    Case value() const noexcept { return value_; }
    StorePredicate predicate() const override;
    static std::span<const Case> allCases() noexcept;
    friend bool operator==(const Width& a, const Width& b) noexcept { return a.value_ == b.value_; }

private:
    Case value_;
};

class Slant final : public FontPredicatable {
public:
    enum class Case : std::uint8_t { normal, oblique };
    using enum Case;

    Slant(Case value) noexcept : value_(value) {}
    Case value() const noexcept { return value_; }
    StorePredicate predicate() const override;
    static std::span<const Case> allCases() noexcept;
    friend bool operator==(const Slant& a, const Slant& b) noexcept { return a.value_ == b.value_; }

private:
    Case value_;
};

// By the ratio of x-height to the ascender-to-descender span, as the filter
// bar's buttons read: `low` selects the faces below 0.42, `high` those above
// 0.6. The cases keep their stored raw values.
class XRatio final : public FontPredicatable {
public:
    enum class Case : std::uint8_t { low, medium, high };
    using enum Case;

    XRatio(Case value) noexcept : value_(value) {}
    Case value() const noexcept { return value_; }
    StorePredicate predicate() const override;
    static std::span<const Case> allCases() noexcept;
    friend bool operator==(const XRatio& a, const XRatio& b) noexcept { return a.value_ == b.value_; }

private:
    Case value_;
};

// The style classes; the raw values are the payload of stored style tags.
class Style {
public:
    enum class Case : std::uint8_t { serif, sans, script, ornamental, monospaced, symbolic };
    using enum Case;

    constexpr Style(Case value) noexcept : value_(value) {}
    constexpr Case value() const noexcept { return value_; }

    // "serif", "sans", "script", "ornamental", "monospaced", "symbolic".
    std::string_view rawValue() const noexcept;
    // The case whose raw value is exactly `text` (case-sensitive).
    static std::optional<Style> fromRawValue(std::string_view text) noexcept;
    static std::span<const Style> allCases() noexcept;

    friend constexpr bool operator==(Style, Style) noexcept = default;

private:
    Case value_;
};

// The weight on the 1...1000 scale for a normalised weight: piecewise linear
// between the anchors -0.9→0, -0.6→100, -0.4→200, -0.23→300, 0→400, 0.2→500,
// 0.3→600, 0.4→700, 0.6→800, 0.8→900, 1→1000, rounded to a whole number;
// within 0.0001 at or above an anchor the anchor's value itself. Never below
// 1 except for NaN, which gives 0.
double cssWeight(double normalized) noexcept;

// The inverse: the normalised weight of a weight on the 1...1000 scale, on
// the same anchors, exactly 0 for 400. Below 0 counts as 0, above 1000 as
// 1000; NaN gives 0.
double normalizedWeight(double cssWeight) noexcept;

// (widthClass - 5) / 4 for an OS/2 width class 1...9; 0 (normal) for a
// value outside that range, which no width class can have.
double normalizedWidth(int widthClass) noexcept;

// -italicAngle / 30 clamped to -1...1, positive for a lean to the right; a
// face that calls itself italic without stating an angle gets 0.07.
double normalizedSlant(double italicAngle, bool italic) noexcept;

// A face's traits as the library stores and filters them.
struct Traits {
    double weight = 0;
    double width = 0;
    double slant = 0;
    friend bool operator==(const Traits&, const Traits&) = default;
};

// The weight comes from the OS/2 weight class, else from the default of a
// 'wght' axis, else from the face's bold flag (700, or 400 without it); the
// width from the OS/2 width class; the slant from the italic angle. A face
// that tells nothing is regular, normal width and upright: all three 0.
Traits traits(const FontFace& font);

} // namespace FontTrait

} // namespace glyphora

template <>
struct std::hash<glyphora::FontTrait::Style> {
    std::size_t operator()(glyphora::FontTrait::Style style) const noexcept
    {
        return std::hash<std::string_view>{}(style.rawValue());
    }
};
