#include "base/defaults/DefaultsValue.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace glyphora {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// The leading integer of a text: white space, an optional sign, digits; clamped
// to the 64-bit range; 0 when there are no digits.
std::int64_t leadingInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (!negative) {
            if (value > (max - digit) / 10)
                return max;
            value = value * 10 + digit;
        } else {
            if (value < (min + digit) / 10)
                return min;
            value = value * 10 - digit;
        }
    }
    return value;
}

std::int64_t clampedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or above it is out of range.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

locale_t cLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

double leadingReal(const std::string& text)
{
    // strtod_l skips leading white space and stops at the first character
    // that cannot continue a number; no number at all gives 0.
    return strtod_l(text.c_str(), nullptr, cLocale());
}

std::string decimal(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::optional<bool> DefaultsValue::boolReading() const
{
    switch (kind()) {
    case Kind::boolean:
        return *boolean();
    case Kind::integer:
        return *integer() != 0;
    case Kind::real:
        return *real() != 0.0;
    case Kind::string: {
        const auto text = trimmed(*string());
        if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes"))
            return true;
        return leadingInteger(text) != 0;
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> DefaultsValue::integerReading() const
{
    switch (kind()) {
    case Kind::boolean:
        return *boolean() ? 1 : 0;
    case Kind::integer:
        return *integer();
    case Kind::real:
        return clampedInteger(*real());
    case Kind::string:
        return leadingInteger(*string());
    default:
        return std::nullopt;
    }
}

std::optional<double> DefaultsValue::realReading() const
{
    switch (kind()) {
    case Kind::boolean:
        return *boolean() ? 1.0 : 0.0;
    case Kind::integer:
        return static_cast<double>(*integer());
    case Kind::real:
        return *real();
    case Kind::string:
        return leadingReal(*string());
    default:
        return std::nullopt;
    }
}

std::optional<std::string> DefaultsValue::stringReading() const
{
    switch (kind()) {
    case Kind::boolean:
        return std::string(*boolean() ? "1" : "0");
    case Kind::integer:
        return std::to_string(*integer());
    case Kind::real:
        return decimal(*real());
    case Kind::string:
        return *string();
    default:
        return std::nullopt;
    }
}

std::optional<std::vector<std::string>> DefaultsValue::stringArrayReading() const
{
    const Array* elements = array();
    if (!elements)
        return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(elements->size());
    for (const auto& element : *elements) {
        const std::string* text = element.string();
        if (!text)
            return std::nullopt;
        texts.push_back(*text);
    }
    return texts;
}

std::optional<std::map<std::string, std::string>> DefaultsValue::stringDictionaryReading() const
{
    const Dictionary* entries = dictionary();
    if (!entries)
        return std::nullopt;
    std::map<std::string, std::string> texts;
    for (const auto& [key, element] : *entries) {
        const std::string* text = element.string();
        if (!text)
            return std::nullopt;
        texts.emplace(key, *text);
    }
    return texts;
}

std::optional<DefaultsValue::Data> DefaultsValue::dataReading() const
{
    if (const Data* bytes = data())
        return *bytes;
    return std::nullopt;
}

std::optional<DefaultsValue::Date> DefaultsValue::dateReading() const
{
    if (const Date* instant = date())
        return *instant;
    return std::nullopt;
}

const char* DefaultsValue::kindName(Kind kind)
{
    switch (kind) {
    case Kind::boolean: return "boolean";
    case Kind::integer: return "integer";
    case Kind::real: return "number";
    case Kind::string: return "text";
    case Kind::data: return "data";
    case Kind::date: return "date";
    case Kind::array: return "list";
    case Kind::dictionary: return "dictionary";
    }
    return "value";
}

} // namespace glyphora
