#pragma once
// The program's one theme manager with what it stands on: the desktop's
// appearance (the settings portal, read without blocking, and the palette)
// and the desktop's animation switch, installed for reduced motion while this
// object lives. Made once the application object exists; the theme applies
// at once and the application's palette follows it from then on; each apply
// repaints every widget, so that controls that read the theme as they paint
// recolour. What the portal says arrives later and applies as a desktop
// change. Main thread.

#include "foundation/SimpleNotifier.h"

#include <QDBusConnection>

#include <memory>

namespace glyphora {

class Preferences;
class PortalMotionSetting;
class QtAppearanceSource;
class ThemeManager;

class ApplicationTheme {
public:
    // prefs outlives this object; the bus is where the portal is asked.
    explicit ApplicationTheme(Preferences& prefs, QDBusConnection bus = QDBusConnection::sessionBus());
    ~ApplicationTheme();
    ApplicationTheme(const ApplicationTheme&) = delete;
    ApplicationTheme& operator=(const ApplicationTheme&) = delete;

    const std::shared_ptr<ThemeManager>& manager() const { return manager_; }
    const QtAppearanceSource& appearance() const { return *appearance_; }
    const PortalMotionSetting& motion() const { return *motion_; }

private:
    // The desktop's colours of both appearances, from their palettes, for
    // the high-contrast themes.
    void installSystemColors();

    std::shared_ptr<PortalMotionSetting> motion_;
    std::shared_ptr<QtAppearanceSource> appearance_;
    SimpleNotifier<Void>::SubscriptionPtr desktopChange_;
    std::shared_ptr<ThemeManager> manager_;
};

} // namespace glyphora
