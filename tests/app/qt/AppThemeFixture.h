#pragma once
// A test of the program under its own theme: the shared preferences brought
// back to their defaults and set to the theme a test starts in, and the
// application's theme started over them as the application starts it
// (optionally after the style that keeps indicators legible, which stays for
// the tests after it, as it stays in the program). Afterwards the theme
// follows the desktop again, the built-in themes and the palette are as they
// were.

#include "app/qt/ApplicationTheme.h"
#include "foundation/Preferences.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/qt/LegibleIndicatorStyle.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPalette>

#include <gtest/gtest.h>

#include <memory>

namespace glyphora::testing {

class AppThemeTest : public ::testing::Test {
protected:
    explicit AppThemeTest(ThemeManager::ThemeSetting start = ThemeManager::ThemeSetting::system(),
                          bool legibleIndicators = true)
        : start_(start), legibleIndicators_(legibleIndicators)
    {
    }

    void SetUp() override
    {
        if (legibleIndicators_)
            installLegibleIndicatorStyle();
        Preferences::resetSharedForTesting();
        Preferences::shared().set(start_.name(), Preferences::displayTheme());
        // No bus: the desktop's portal never answers.
        theme_ = std::make_unique<ApplicationTheme>(Preferences::shared(),
                                                    QDBusConnection(QStringLiteral("glyphora-theme-no-bus")));
    }
    void TearDown() override
    {
        theme_->manager()->set(ThemeManager::ThemeSetting::system());
        theme_.reset();
        Theme::resetBuiltInsForTesting();
        QApplication::setPalette(palette_);
    }

    ThemeManager& themes() { return *theme_->manager(); }
    std::shared_ptr<ThemeManager> manager() { return theme_->manager(); }

private:
    ThemeManager::ThemeSetting start_;
    bool legibleIndicators_;
    QPalette palette_ = QApplication::palette();
    std::unique_ptr<ApplicationTheme> theme_;
};

} // namespace glyphora::testing
