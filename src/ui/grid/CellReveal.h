#pragma once
// The timing of the grid's cell animations: a reveal staggers its cells so
// that a whole batch has started within staggerSpan, whatever its size, and
// each cell fades in over revealDuration while it slides in from
// revealOffset points away; a removal fades the leaving cells to
// removalAlpha over removalDuration. Under reduced motion nothing moves or
// fades: every reveal and removal takes no time.

#include <cstddef>
#include <vector>

namespace glyphora::CellReveal {

constexpr double revealDuration = 2.0;
constexpr double staggerSpan = 0.4;
constexpr double revealOffset = 15.0;
constexpr double removalDuration = 0.2;
constexpr double removalAlpha = 0.4;

struct Timing {
    double duration = 0;
    double delay = 0;
    double dx = 0;
    double dy = 0;
    friend bool operator==(const Timing&, const Timing&) = default;
};

// The reveal of `count` cells in list order.
std::vector<Timing> timings(std::size_t count, double dx, double dy, bool reducedMotion);

} // namespace glyphora::CellReveal
