#include "foundation/DateFormats.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace glyphora;
using namespace std::chrono;

namespace {

// Sets TZ (and the C locale's language) for one test and puts them back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

system_clock::time_point at(std::int64_t seconds)
{
    return system_clock::time_point(std::chrono::seconds(seconds));
}

} // namespace

TEST(DateFormats, RFC1123IgnoresZoneAndLocale)
{
    ScopedTimeZone zone("Asia/Kolkata");
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // may be missing; the text must not depend on it anyway
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
        {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
        {-1, "Wed, 31 Dec 1969 23:59:59 GMT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rfc1123String(at(c.seconds)), c.text);
        EXPECT_EQ(rfc1123Date(c.text), at(c.seconds)) << c.text;
    }
    std::setlocale(LC_ALL, "C");
    // Fractions of a second fall towards the past.
    EXPECT_EQ(rfc1123String(at(0) - milliseconds(500)), "Wed, 31 Dec 1969 23:59:59 GMT");
}

TEST(DateFormats, RFC1123Parsing)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 UTC", 784111777},
        {"Sun, 06 Nov 1994 09:49:37 +0100", 784111777},
        {"Sun, 06 Nov 1994 07:49:37 GMT-01:00", 784111777},
        {"Sun, 06 Nov 1994 08:49:37", std::nullopt},      // no zone
        {"Sunday, 06 Nov 1994 08:49:37 GMT", std::nullopt}, // another format
        {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 31 Feb 1994 08:49:37 GMT", std::nullopt},  // no such day
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Xyz 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 GMT junk", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto date = rfc1123Date(c.text);
        if (c.seconds)
            EXPECT_EQ(date, at(*c.seconds)) << c.text;
        else
            EXPECT_FALSE(date) << c.text;
    }
}

TEST(DateFormats, BackupTimestampUsesLocalTime)
{
    struct Case {
        const char* zone;
        std::int64_t seconds; // 2024-03-05 14:07:09 in that zone
    };
    const Case cases[] = {
        {"UTC", 1709647629},
        {"America/New_York", 1709647629 + 5 * 3600},
        {"Asia/Tokyo", 1709647629 - 9 * 3600},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(backupTimestamp(at(c.seconds)), "24-03-05-140709") << c.zone;
    }
    ScopedTimeZone utc("UTC");
    EXPECT_EQ(backupTimestamp(at(0)), "70-01-01-000000");
    EXPECT_EQ(backupTimestamp(at(4102444800)), "00-01-01-000000"); // 2100
}
