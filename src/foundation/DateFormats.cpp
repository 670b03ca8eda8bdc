#include "foundation/DateFormats.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace glyphora {

namespace {

constexpr std::array<std::string_view, 7> dayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> monthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Whole seconds since 1970, rounded towards the past.
std::time_t secondsOf(std::chrono::system_clock::time_point date)
{
    return static_cast<std::time_t>(
        std::chrono::floor<std::chrono::seconds>(date.time_since_epoch()).count());
}

// A cursor over the text being parsed.
struct Reader {
    std::string_view text;

    bool literal(std::string_view expected)
    {
        if (!text.starts_with(expected))
            return false;
        text.remove_prefix(expected.size());
        return true;
    }

    // Exactly `digits` decimal digits.
    std::optional<int> number(std::size_t digits)
    {
        if (text.size() < digits)
            return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        text.remove_prefix(digits);
        return value;
    }

    template <std::size_t N>
    std::optional<int> name(const std::array<std::string_view, N>& names)
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (literal(names[i]))
                return static_cast<int>(i);
        }
        return std::nullopt;
    }

    // "" / "GMT" / "UTC" / "Z" with an optional "+hh", "+hhmm" or "+hh:mm";
    // the result is the offset east of GMT in seconds.
    std::optional<long> zone()
    {
        const bool named = literal("GMT") || literal("UTC") || literal("Z");
        if (text.empty())
            return named ? std::optional<long>(0) : std::nullopt;
        int sign;
        if (literal("+"))
            sign = 1;
        else if (literal("-"))
            sign = -1;
        else
            return std::nullopt;
        const auto hours = number(2);
        if (!hours)
            return std::nullopt;
        int minutes = 0;
        if (!text.empty()) {
            literal(":");
            const auto parsed = number(2);
            if (!parsed)
                return std::nullopt;
            minutes = *parsed;
        }
        if (!text.empty() || *hours > 23 || minutes > 59)
            return std::nullopt;
        return sign * (static_cast<long>(*hours) * 3600 + minutes * 60);
    }
};

} // namespace

std::string rfc1123String(std::chrono::system_clock::time_point date)
{
    const std::time_t seconds = secondsOf(date);
    std::tm parts{};
    if (!gmtime_r(&seconds, &parts))
        return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04lld %02d:%02d:%02d GMT",
                  dayNames[static_cast<std::size_t>(parts.tm_wday)].data(), parts.tm_mday,
                  monthNames[static_cast<std::size_t>(parts.tm_mon)].data(),
                  static_cast<long long>(parts.tm_year) + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

std::optional<std::chrono::system_clock::time_point> rfc1123Date(std::string_view text)
{
    Reader reader{text};
    std::tm parts{};
    const auto weekday = reader.name(dayNames);
    if (!weekday || !reader.literal(", "))
        return std::nullopt;
    const auto day = reader.number(2);
    if (!day || !reader.literal(" "))
        return std::nullopt;
    const auto month = reader.name(monthNames);
    if (!month || !reader.literal(" "))
        return std::nullopt;
    const auto year = reader.number(4);
    if (!year || !reader.literal(" "))
        return std::nullopt;
    const auto hour = reader.number(2);
    if (!hour || !reader.literal(":"))
        return std::nullopt;
    const auto minute = reader.number(2);
    if (!minute || !reader.literal(":"))
        return std::nullopt;
    const auto second = reader.number(2);
    if (!second || !reader.literal(" "))
        return std::nullopt;
    const auto offset = reader.zone();
    if (!offset)
        return std::nullopt;

    if (*hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    parts.tm_year = *year - 1900;
    parts.tm_mon = *month;
    parts.tm_mday = *day;
    parts.tm_hour = *hour;
    parts.tm_min = *minute;
    parts.tm_sec = *second;
    const std::time_t seconds = timegm(&parts);
    // timegm() quietly moves 31 Feb to 3 March; such a date is not valid.
    if (parts.tm_mday != *day || parts.tm_mon != *month)
        return std::nullopt;
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds - *offset));
}

std::string backupTimestamp(std::chrono::system_clock::time_point date)
{
    const std::time_t seconds = secondsOf(date);
    std::tm parts{};
    if (!localtime_r(&seconds, &parts))
        return {};
    char buffer[64];
    const int year = ((parts.tm_year + 1900) % 100 + 100) % 100;
    std::snprintf(buffer, sizeof buffer, "%02d-%02d-%02d-%02d%02d%02d", year, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

} // namespace glyphora
