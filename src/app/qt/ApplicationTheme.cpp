#include "app/qt/ApplicationTheme.h"

#include "ui/ReducedMotion.h"
#include "ui/ThemeManager.h"
#include "ui/qt/PortalMotionSetting.h"
#include "ui/qt/QtAppearanceSource.h"
#include "ui/qt/Skinnable.h"


namespace glyphora {

ApplicationTheme::ApplicationTheme(Preferences& prefs, QDBusConnection bus)
    : motion_(std::make_shared<PortalMotionSetting>(bus)), appearance_(std::make_shared<QtAppearanceSource>(bus))
{
    ReducedMotion::installDesktopSetting(motion_);
    manager_ = ThemeManager::make(prefs, appearance_);
    // Controls read the theme as they paint, and those that keep colours
    // re-apply them on the theme's event: each apply reaches them all.
    manager_->subscribe([](const DisplayTheme&) { announceThemeChange(); });
}

ApplicationTheme::~ApplicationTheme()
{
    ReducedMotion::installDesktopSetting(nullptr);
}

} // namespace glyphora
