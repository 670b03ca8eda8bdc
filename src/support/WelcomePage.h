#pragma once
// The welcome page's rules without its window: when it opens by itself, why
// ("intro" on the first launch, "update" after an update from build 5247 or
// older, "manual" from the menu), and the address it is fetched from: the
// content server's "/introv2/" with the page configuration as query items.

#include <cstdint>
#include <optional>
#include <string>

namespace glyphora {

struct WelcomePage {
    enum class Trigger { manual, intro, update };
    static const char* name(Trigger trigger);

    // The last build whose users see the page again after an update.
    static constexpr std::int64_t lastBuildBeforeIntro = 5247;
    static constexpr const char* path = "/introv2/";
    static constexpr std::uint64_t maxPageBytes = std::uint64_t(4) << 20;

    // The trigger of the page at start-up; none when it does not open.
    static std::optional<Trigger> startupTrigger(std::int64_t previousVersion, std::int64_t newVersion);
    // The page's address for the trigger, from the configured content
    // server; none without a server or with an address that cannot be made.
    static std::optional<std::string> address(const std::string& contentServer, Trigger trigger, bool isDark);
};

} // namespace glyphora
