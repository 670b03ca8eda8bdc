#pragma once

#include <cmath>
#include <concepts>

namespace glyphora {

// `value` rounded to `decimals` places, halves away from zero. A zero result is
// always positive zero, so formatted text never shows "-0".
template <std::floating_point T>
T rounded(T value, int decimals)
{
    const T factor = static_cast<T>(std::pow(10.0, decimals));
    T result = std::round(value * factor) / factor;
    return result == T(0) ? T(0) : result;
}

} // namespace glyphora
