#include "foundation/DJB2Hasher.h"

#include "foundation/UnicodeScalars.h"

namespace glyphora {

namespace {

// Unsigned arithmetic wraps by definition; the conversions between the signed
// value and its unsigned form are exact modulo 2^64 in C++20.
constexpr std::uint64_t inverseOf33 = 0x0F83E0F83E0F83E1ULL;
static_assert(inverseOf33 * 33ULL == 1ULL, "33 and its inverse modulo 2^64");

inline std::uint64_t step(std::uint64_t value, std::uint64_t addend)
{
    return value + (value << 5) + addend;
}

inline std::uint64_t unstep(std::uint64_t value, std::uint64_t addend)
{
    return (value - addend) * inverseOf33;
}

} // namespace

std::int64_t DJB2Hasher::combine(std::string_view text)
{
    auto hash = static_cast<std::uint64_t>(value);
    for (char32_t scalar : unicodeScalars(text))
        hash = step(hash, scalar);
    value = static_cast<std::int64_t>(hash);
    return value;
}

std::int64_t DJB2Hasher::combine(std::int64_t integer)
{
    value = static_cast<std::int64_t>(step(static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(integer)));
    return value;
}

std::int64_t DJB2Hasher::combine(std::span<const std::uint8_t> bytes)
{
    auto hash = static_cast<std::uint64_t>(value);
    for (std::uint8_t byte : bytes)
        hash = step(hash, byte);
    value = static_cast<std::int64_t>(hash);
    return value;
}

std::int64_t DJB2Hasher::subtract(std::string_view text)
{
    auto hash = static_cast<std::uint64_t>(value);
    const std::u32string scalars = unicodeScalars(text);
    for (auto it = scalars.rbegin(); it != scalars.rend(); ++it)
        hash = unstep(hash, *it);
    value = static_cast<std::int64_t>(hash);
    return value;
}

std::int64_t DJB2Hasher::subtract(std::int64_t integer)
{
    value = static_cast<std::int64_t>(unstep(static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(integer)));
    return value;
}

} // namespace glyphora
