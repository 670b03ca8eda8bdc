#include "window/VersionChecker.h"

#include "foundation/Logger.h"
#include "foundation/Preferences.h"

#include <limits>

#ifndef GLYPHORA_BUILD_NUMBER
#define GLYPHORA_BUILD_NUMBER "0"
#endif

namespace glyphora {

std::int64_t VersionChecker::parseVersion(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return 0;
    // Accumulated as a negative number, whose range is the larger one.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        const int digit = c - '0';
        if (value < (lowest + digit) / 10)
            return 0;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return 0;
    return -value;
}

VersionChecker::VersionChecker(Preferences& prefs, std::string_view buildNumber)
    : previousVersion_(prefs.integer(Preferences::version())), newVersion_(parseVersion(buildNumber))
{
    if (previousVersion_ == newVersion_)
        return;
    Logger::info({"App has been updated " + std::to_string(previousVersion_) + " => " + std::to_string(newVersion_)});
    prefs.set(newVersion_, Preferences::version());
}

VersionChecker& VersionChecker::shared()
{
    static VersionChecker checker(Preferences::shared(), GLYPHORA_BUILD_NUMBER);
    return checker;
}

bool ReviewRequestor::requestReview()
{
    Logger::info({"request rating"});
    const std::int64_t last = prefs_.integer(Preferences::lastRateRequestVersion());
    if (last == appVersion_) {
        Logger::debug({"Prevent duplicate rating request", std::to_string(last)});
        return false;
    }
    prefs_.set(appVersion_, Preferences::lastRateRequestVersion());
    return true;
}

} // namespace glyphora
