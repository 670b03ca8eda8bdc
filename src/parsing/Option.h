#pragma once
// Option: a closed enumeration that lists its enumerators in declaration order
// and has a text raw value for each. An enumeration takes part by
// specialising OptionTraits with `cases` and `rawValues`, two arrays of equal
// length in declaration order.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace glyphora {

template <typename E>
struct OptionTraits;

template <typename E>
concept Option = std::is_enum_v<E> && requires {
    { OptionTraits<E>::cases.size() } -> std::convertible_to<std::size_t>;
    { OptionTraits<E>::rawValues[0] } -> std::convertible_to<std::string_view>;
};

template <Option E>
constexpr std::span<const E> allCases() noexcept
{
    return OptionTraits<E>::cases;
}

template <Option E>
constexpr std::string_view rawValue(E value) noexcept
{
    const auto& cases = OptionTraits<E>::cases;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i] == value)
            return OptionTraits<E>::rawValues[i];
    return {};
}

// The enumerator whose raw value is exactly `text`, or nothing.
template <Option E>
constexpr std::optional<E> fromRawValue(std::string_view text) noexcept
{
    const auto& rawValues = OptionTraits<E>::rawValues;
    for (std::size_t i = 0; i < rawValues.size(); ++i)
        if (rawValues[i] == text)
            return OptionTraits<E>::cases[i];
    return std::nullopt;
}

} // namespace glyphora
