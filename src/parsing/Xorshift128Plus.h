#pragma once
// A small seedable pseudo-random generator: xorshift128+ in its first
// published form (shifts 23, 18 and 5). It gives a repeatable sequence from a
// seed where system randomness would not do, such as a shuffled list that
// must keep its order until the user asks for a new one.
//
// It is a standard uniform random bit generator (usable with <random> and
// std::shuffle), and it converts to GlyphMeasurer::RandomSource, a
// std::function<std::uint64_t()>, by value: the function then owns a copy
// of the state.

#include <cstdint>
#include <limits>

namespace glyphora {

struct Xorshift128Plus {
    using result_type = std::uint64_t;

    // The state put in place of the all-zero state, from which the generator
    // would give 0 forever.
    static constexpr std::uint64_t substituteX = 0x9E3779B97F4A7C15ULL;
    static constexpr std::uint64_t substituteY = 0xBF58476D1CE4E5B9ULL;

    std::uint64_t X;
    std::uint64_t Y;

    // Any state but X = Y = 0 is taken as it is; that one becomes the
    // substitute state.
    constexpr Xorshift128Plus(std::uint64_t x, std::uint64_t y) noexcept : X(x), Y(y)
    {
        if (X == 0 && Y == 0) {
            X = substituteX;
            Y = substituteY;
        }
    }

    // One step; all arithmetic wraps modulo 2^64.
    constexpr std::uint64_t next() noexcept
    {
        std::uint64_t s1 = X;
        const std::uint64_t s0 = Y;
        X = s0;
        s1 ^= s1 << 23;
        Y = s1 ^ s0 ^ (s1 >> 18) ^ (s0 >> 5);
        return Y + s0;
    }

    constexpr std::uint64_t operator()() noexcept { return next(); }
    static constexpr std::uint64_t min() noexcept { return 0; }
    static constexpr std::uint64_t max() noexcept { return std::numeric_limits<std::uint64_t>::max(); }

    friend constexpr bool operator==(const Xorshift128Plus&, const Xorshift128Plus&) noexcept = default;
};

} // namespace glyphora
