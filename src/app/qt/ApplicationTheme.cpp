#include "app/qt/ApplicationTheme.h"

#include "ui/ReducedMotion.h"
#include "ui/ThemeManager.h"
#include "ui/qt/PortalMotionSetting.h"
#include "ui/qt/QtAppearanceSource.h"

namespace glyphora {

ApplicationTheme::ApplicationTheme(Preferences& prefs, QDBusConnection bus)
    : motion_(std::make_shared<PortalMotionSetting>(bus)), appearance_(std::make_shared<QtAppearanceSource>(bus))
{
    ReducedMotion::installDesktopSetting(motion_);
    manager_ = ThemeManager::make(prefs, appearance_);
}

ApplicationTheme::~ApplicationTheme()
{
    ReducedMotion::installDesktopSetting(nullptr);
}

} // namespace glyphora
