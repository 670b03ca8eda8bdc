#include "fileops/MachineNumbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace glyphora::MachineNumbers {

namespace {

std::string write(double value, std::chars_format format, int precision)
{
    // Never "-0": a flipped zero is still zero.
    if (value == 0)
        value = 0;
    char buffer[400];
    const auto result = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, format)
                                      : std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

} // namespace

std::string sixDecimals(double value)
{
    if (!std::isfinite(value))
        value = 0;
    return write(value, std::chars_format::fixed, 6);
}

std::string shortest(double value)
{
    if (!std::isfinite(value))
        value = 0;
    std::string text = write(value, std::chars_format::fixed, -1);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

std::string compact(double value)
{
    if (!std::isfinite(value))
        value = 0;
    std::string text = write(value, std::chars_format::fixed, 4);
    // Trailing zeros of the fraction go, and the point with them when nothing is left after it.
    if (const auto point = text.find('.'); point != std::string::npos) {
        const auto last = text.find_last_not_of('0');
        text.resize(last == point ? point : last + 1);
    }
    if (text.empty() || text == "-0")
        return std::string(1, '0');
    return text;
}

} // namespace glyphora::MachineNumbers
