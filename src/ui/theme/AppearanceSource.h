#pragma once
// The desktop's appearance as the theme manager sees it: whether the desktop
// is dark, how the desktop names its colour scheme, and the appearance the
// application has given itself. The view layer implements it over the
// desktop settings portal and the application palette; tests use a fake.

#include "foundation/SimpleNotifier.h"
#include "ui/theme/SystemColors.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

// GLYPHORA_APPEARANCE=dark or =light stands in for the desktop's appearance
// (for tests and screenshots); any other value, or none, does not.
inline constexpr const char* appearanceOverrideName = "GLYPHORA_APPEARANCE";
inline std::optional<Appearance> appearanceOverride()
{
    const char* forced = std::getenv(appearanceOverrideName);
    if (!forced)
        return std::nullopt;
    const std::string_view value(forced);
    if (value == "dark")
        return Appearance::dark;
    if (value == "light")
        return Appearance::light;
    return std::nullopt;
}
// How a log names the stand-in: "GLYPHORA_APPEARANCE=dark".
inline std::string appearanceOverrideText(Appearance appearance)
{
    std::string text(appearanceOverrideName);
    text += appearance == Appearance::dark ? "=dark" : "=light";
    return text;
}

struct DesktopAppearance {
    bool dark = false;
    // The desktop's own name of its colour scheme ("prefer-dark", "default"...);
    // empty when it has none.
    std::string colorScheme;
};

class AppearanceSource {
public:
    virtual ~AppearanceSource() = default;

    virtual DesktopAppearance desktopAppearance() const = 0;
    // The appearance the application set for itself; none follows the desktop.
    virtual std::optional<Appearance> applicationAppearance() const = 0;
    virtual void setApplicationAppearance(std::optional<Appearance> appearance) = 0;
    // Calls onChange, on any thread, each time the desktop's appearance
    // changes, for as long as the subscription is held.
    [[nodiscard]] virtual SimpleNotifier<Void>::SubscriptionPtr observeDesktop(std::function<void()> onChange) = 0;
};

} // namespace glyphora
