#pragma once
// Reading whole decimal integers out of feature texts ("ss07", "1 2").

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace glyphora {

// A text that is exactly an optional "+" or "-" followed by one or more ASCII
// digits, read as a signed 64-bit integer; nothing for any other text and for
// a value that does not fit.
inline std::optional<std::int64_t> parseDecimalInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    // Read the magnitude as unsigned so that the most negative value still fits.
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr std::uint64_t maxPositive = static_cast<std::uint64_t>(INT64_MAX);
    if (!negative) {
        if (magnitude > maxPositive)
            return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > maxPositive + 1)
        return std::nullopt;
    if (magnitude == maxPositive + 1)
        return INT64_MIN;
    return -static_cast<std::int64_t>(magnitude);
}

} // namespace glyphora
