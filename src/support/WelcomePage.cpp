#include "support/WelcomePage.h"

#include "platform/facilities/net/HttpTask.h"
#include "support/AppLink.h"

namespace glyphora {

const char* WelcomePage::name(Trigger trigger)
{
    switch (trigger) {
    case Trigger::manual: return "manual";
    case Trigger::intro: return "intro";
    case Trigger::update: return "update";
    }
    return "manual";
}

std::optional<WelcomePage::Trigger> WelcomePage::startupTrigger(std::int64_t previousVersion, std::int64_t newVersion)
{
    if (previousVersion > lastBuildBeforeIntro || previousVersion == newVersion)
        return std::nullopt;
    return previousVersion == 0 ? Trigger::intro : Trigger::update;
}

std::optional<std::string> WelcomePage::address(const std::string& contentServer, Trigger trigger, bool isDark)
{
    if (contentServer.empty())
        return std::nullopt;
    std::string base = contentServer;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    auto configuration = AppLink::configuration(isDark);
    configuration["trigger"] = name(trigger);
    return net::appendingQuery(base + path, AppLink::queryItems(configuration));
}

} // namespace glyphora
