#include "foundation/LogItem.h"

#include <charconv>
#include <cmath>

namespace glyphora::logdetail {

// Shortest text that reads back as the same number, with ".0" on whole
// numbers so that a real never looks like an integer in the log.
std::string describeReal(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace glyphora::logdetail
