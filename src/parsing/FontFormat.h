#pragma once
// What the table directory of a face says about its format: whether it has
// tables at all (a PostScript Type 1 face has none), which table families it
// carries, how it displays, its outline kind and its layout-feature systems.
// The raw values are stored as feature keys and compared as text, so they are
// fixed; TableType and FeatureType share theirs.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <type_traits>

namespace glyphora {

struct FontFormat {
    enum class Display : std::uint8_t { bitmap, color, variable };
    enum class TableType : std::uint8_t { OpenType, AppleAdvancedTypography };
    enum class Outline : std::uint8_t { TrueType, CompactFontFormat };
    enum class FeatureType : std::uint8_t { OpenType, AppleAdvancedTypography };

    bool hasTables = false;
    std::set<Display> display;
    std::set<TableType> tableTypes;
    std::optional<Outline> outline;
    std::set<FeatureType> featureTypes;

    friend bool operator==(const FontFormat&, const FontFormat&) = default;

    static constexpr std::string_view rawValue(Display value) noexcept
    {
        constexpr std::array<std::string_view, 3> names = {"bitmapDisplay", "colorDisplay", "variableDisplay"};
        return names[static_cast<std::size_t>(value)];
    }
    static constexpr std::string_view rawValue(TableType value) noexcept
    {
        return value == TableType::OpenType ? "OpenType" : "AppleAdvancedTypography";
    }
    static constexpr std::string_view rawValue(Outline value) noexcept
    {
        return value == Outline::TrueType ? "TrueType" : "CompactFontFormat";
    }
    static constexpr std::string_view rawValue(FeatureType value) noexcept
    {
        return value == FeatureType::OpenType ? "OpenType" : "AppleAdvancedTypography";
    }

    // Every case of one of the four enumerations, in declaration order.
    template <typename E>
    static std::span<const E> allCases() noexcept
    {
        if constexpr (std::is_same_v<E, Display>) {
            static constexpr std::array<E, 3> all = {Display::bitmap, Display::color, Display::variable};
            return all;
        } else if constexpr (std::is_same_v<E, Outline>) {
            static constexpr std::array<E, 2> all = {Outline::TrueType, Outline::CompactFontFormat};
            return all;
        } else {
            static_assert(std::is_same_v<E, TableType> || std::is_same_v<E, FeatureType>);
            static constexpr std::array<E, 2> all = {E::OpenType, E::AppleAdvancedTypography};
            return all;
        }
    }

    // The case of E whose raw value is exactly `raw`; none for any other text.
    template <typename E>
    static std::optional<E> fromRawValue(std::string_view raw) noexcept
    {
        for (E value : allCases<E>())
            if (rawValue(value) == raw)
                return value;
        return std::nullopt;
    }
};

} // namespace glyphora
