#pragma once
// A desktop that is light and never changes, for tests that need a theme
// manager but not the desktop's appearance.

#include "foundation/SimpleNotifier.h"
#include "ui/theme/AppearanceSource.h"

#include <functional>
#include <optional>

namespace glyphora::testing {

class FixedAppearanceSource : public AppearanceSource {
public:
    DesktopAppearance desktopAppearance() const override { return {}; }
    std::optional<Appearance> applicationAppearance() const override { return std::nullopt; }
    void setApplicationAppearance(std::optional<Appearance>) override {}
    SimpleNotifier<Void>::SubscriptionPtr observeDesktop(std::function<void()> onChange) override
    {
        return notifier_.subscribe([onChange](const Void&) { onChange(); });
    }

private:
    SimpleNotifier<Void> notifier_;
};

} // namespace glyphora::testing
