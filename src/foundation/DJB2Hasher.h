#pragma once
// A DJB2 hash over 64 bits, for values that must stay the same across runs,
// processes and machines: font digests and hashes kept in the library store
// and in backups. Every step is part of a stored format; never change one.
//
// Text contributes its Unicode scalars (not bytes, not UTF-16 units, no
// normalisation); ill-formed UTF-8 contributes U+FFFD per ill-formed sequence.
// Arithmetic wraps modulo 2^64.

#include <cstdint>
#include <span>
#include <string_view>

namespace glyphora {

struct DJB2Hasher {
    // The classic seed; every hash the program stores starts here.
    static constexpr std::int64_t seed = 5381;

    explicit DJB2Hasher(std::int64_t startingHash = seed) : value(startingHash) {}

    // value = value * 33 + x for each scalar, integer or byte; returns the new value.
    std::int64_t combine(std::string_view text);
    std::int64_t combine(std::int64_t integer);
    std::int64_t combine(std::span<const std::uint8_t> bytes);

    // Undoes the most recent combine() of the same text or integer exactly.
    std::int64_t subtract(std::string_view text);
    std::int64_t subtract(std::int64_t integer);

    std::int64_t value;
};

} // namespace glyphora
