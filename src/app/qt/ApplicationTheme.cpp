#include "app/qt/ApplicationTheme.h"

#include "ui/timing/ReducedMotion.h"
#include "ui/theme/SystemColors.h"
#include "ui/theme/SystemThemes.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/qt/PaletteSystemColors.h"
#include "ui/timing/qt/PortalMotionSetting.h"
#include "ui/theme/qt/QtAppearanceSource.h"
#include "ui/theme/qt/Skinnable.h"


namespace glyphora {

ApplicationTheme::ApplicationTheme(Preferences& prefs, QDBusConnection bus)
    : motion_(std::make_shared<PortalMotionSetting>(bus)), appearance_(std::make_shared<QtAppearanceSource>(bus))
{
    ReducedMotion::installDesktopSetting(motion_);
    // The high-contrast themes take the desktop's colours of each appearance;
    // subscribed before the manager, so that a desktop change reaches the
    // themes before the manager applies them again.
    installSystemColors();
    desktopChange_ = appearance_->observeDesktop([this] { installSystemColors(); });
    manager_ = ThemeManager::make(prefs, appearance_);
    // Controls read the theme as they paint, and those that keep colours
    // re-apply them on the theme's event: each apply reaches them all.
    manager_->subscribe([](const DisplayTheme&) { announceThemeChange(); });
}

void ApplicationTheme::installSystemColors()
{
    for (Appearance appearance : {Appearance::light, Appearance::dark})
        SystemColors::install(appearance, systemColorsFromPalette(appearance_->palette(appearance)));
    rebuildSystemThemes();
}

ApplicationTheme::~ApplicationTheme()
{
    ReducedMotion::installDesktopSetting(nullptr);
}

} // namespace glyphora
