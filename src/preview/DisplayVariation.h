#pragma once
// One variation axis setting of a preview: the axis id (its tag read as a
// big-endian number) and the position on the axis. Hashed by the axis alone
// but equal only when the position is equal too, so that comparing two sets
// of settings tells whether a preview must be drawn again.

#include <cstdint>
#include <functional>

namespace glyphora {

struct DisplayVariation {
    std::int64_t id = 0;
    double value = 0;

    friend bool operator==(const DisplayVariation&, const DisplayVariation&) = default;
};

} // namespace glyphora

template <>
struct std::hash<glyphora::DisplayVariation> {
    std::size_t operator()(const glyphora::DisplayVariation& variation) const noexcept
    {
        return std::hash<std::int64_t>{}(variation.id);
    }
};
