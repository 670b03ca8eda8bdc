#pragma once
// The desktop's appearance as the theme manager sees it: whether the desktop
// is dark, how the desktop names its colour scheme, and the appearance the
// application has given itself. The view layer implements it over the
// desktop settings portal and the application palette; tests use a fake.

#include "foundation/SimpleNotifier.h"
#include "ui/SystemColors.h"

#include <functional>
#include <optional>
#include <string>

namespace glyphora {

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
