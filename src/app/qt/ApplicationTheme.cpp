#include "app/qt/ApplicationTheme.h"

#include "ui/ReducedMotion.h"
#include "ui/ThemeManager.h"
#include "ui/qt/PortalMotionSetting.h"
#include "ui/qt/QtAppearanceSource.h"

#include <QApplication>
#include <QWidget>

namespace glyphora {

ApplicationTheme::ApplicationTheme(Preferences& prefs, QDBusConnection bus)
    : motion_(std::make_shared<PortalMotionSetting>(bus)), appearance_(std::make_shared<QtAppearanceSource>(bus))
{
    ReducedMotion::installDesktopSetting(motion_);
    manager_ = ThemeManager::make(prefs, appearance_);
    // Controls read the theme as they paint: each apply repaints them all.
    manager_->subscribe([](const DisplayTheme&) {
        for (QWidget* widget : QApplication::allWidgets())
            widget->update();
    });
}

ApplicationTheme::~ApplicationTheme()
{
    ReducedMotion::installDesktopSetting(nullptr);
}

} // namespace glyphora
