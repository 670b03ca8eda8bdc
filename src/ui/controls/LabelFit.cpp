#include "ui/controls/LabelFit.h"

#include <cmath>
#include <limits>

namespace glyphora {

std::optional<double> fittedFontSize(double width, std::size_t characters, double measured, double currentSize,
                                     double minSize, double maxSize)
{
    // Some room for the spacing the layout adds between characters.
    const double available = width - std::ceil(0.4 * double(characters));
    if (measured > available) {
        if (!(currentSize > minSize))
            return std::nullopt;
    } else if (measured < available) {
        if (!(currentSize < maxSize))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // An empty text measures 0: the proportional size is unbounded and the
    // upper bound applies.
    double size = measured > 0 ? available * currentSize / measured : std::numeric_limits<double>::infinity();
    if (size < minSize)
        size = minSize;
    if (size > maxSize)
        size = maxSize;
    if (!(std::abs(size - currentSize) >= 0.1))
        return std::nullopt;
    return size;
}

} // namespace glyphora
