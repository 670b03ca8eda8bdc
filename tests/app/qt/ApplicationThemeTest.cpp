// The program's theme as the running application makes it: the theme applies
// at once and the application's palette follows it.

#include "app/qt/ApplicationTheme.h"
#include "foundation/Preferences.h"
#include "ui/theme/SystemColors.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemeManager.h"
#include "qt/EventWaits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>

namespace glyphora {
namespace {

bool applicationPaletteIsDark()
{
    return QApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

class ApplicationThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPalette light;
        light.setColor(QPalette::Window, QColor(240, 240, 240));
        QApplication::setPalette(light);
        Preferences::resetSharedForTesting();
        // The preferences file outlives a test: each starts following the desktop.
        Preferences::shared().set(ThemeManager::ThemeSetting::system().name(), Preferences::displayTheme());
    }
    void TearDown() override
    {
        unsetenv("GLYPHORA_APPEARANCE");
        Theme::resetBuiltInsForTesting();
        SystemColors::resetForTesting();
        QApplication::setPalette(saved_);
    }

    // No bus: the portal never answers, the palette and the environment decide.
    static QDBusConnection noBus() { return QDBusConnection(QStringLiteral("glyphora-theme-no-bus")); }

private:
    QPalette saved_ = QApplication::palette();
};

TEST_F(ApplicationThemeTest, TheThemeAppliesAtOnceAndThePaletteFollowsIt)
{
    using Setting = ThemeManager::ThemeSetting;
    using Style = DisplayTheme::Style;
    struct Case {
        const char* name;
        const char* environment; // GLYPHORA_APPEARANCE, or none
        std::optional<Style> stored;
        Style applied;
        bool darkPalette;
    };
    const Case cases[] = {
        {"a light desktop, following it", nullptr, std::nullopt, Style::day, false},
        {"the environment says dark", "dark", std::nullopt, Style::night, true},
        {"a stored day over a dark environment", "dark", Style::day, Style::day, false},
        {"a stored night over a light desktop", nullptr, Style::night, Style::night, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::resetSharedForTesting();
        if (c.environment)
            setenv("GLYPHORA_APPEARANCE", c.environment, 1);
        else
            unsetenv("GLYPHORA_APPEARANCE");
        Preferences::shared().set(c.stored ? Setting::persistent(*c.stored).name() : Setting::system().name(),
                                  Preferences::displayTheme());
        {
            ApplicationTheme theme(Preferences::shared(), noBus());
            EXPECT_EQ(theme.manager()->theme().style, c.applied);
            EXPECT_EQ(Theme::current(), Theme::builtIn(c.applied));
            EXPECT_EQ(applicationPaletteIsDark(), c.darkPalette);
        }
        QPalette light;
        light.setColor(QPalette::Window, QColor(240, 240, 240));
        QApplication::setPalette(light);
    }
}

TEST_F(ApplicationThemeTest, AChosenThemeTurnsThePaletteAndBack)
{
    ApplicationTheme theme(Preferences::shared(), noBus());
    EXPECT_FALSE(applicationPaletteIsDark());
    theme.manager()->set(ThemeManager::ThemeSetting::persistent(DisplayTheme::Style::night));
    EXPECT_TRUE(applicationPaletteIsDark());
    EXPECT_TRUE(Theme::current().isDark);
    theme.manager()->set(ThemeManager::ThemeSetting::system());
    EXPECT_FALSE(applicationPaletteIsDark());
    EXPECT_FALSE(Theme::current().isDark);
}

class PaintCountingView final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST_F(ApplicationThemeTest, EachApplyRepaintsTheWidgetsThatReadTheTheme)
{
    ApplicationTheme theme(Preferences::shared(), noBus());
    PaintCountingView view;
    view.resize(50, 50);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(testing::waitUntil([&] { return view.paints > 0; }));
    const int before = view.paints;
    // The interface tinting changes the theme, not the palette.
    Preferences::shared().set(true, Preferences::displayInterfaceTinting());
    theme.manager()->apply();
    EXPECT_TRUE(testing::waitUntil([&] { return view.paints > before; }));
}

// The high-contrast themes are made of the desktop's own colours, and follow
// them when the desktop changes its palette.
TEST_F(ApplicationThemeTest, TheHighContrastThemesTakeTheDesktopsColours)
{
    const auto near = [](const SRGBColor& got, const QColor& want) {
        return std::abs(got.red - want.redF()) < 1e-3 && std::abs(got.green - want.greenF()) < 1e-3 &&
               std::abs(got.blue - want.blueF()) < 1e-3;
    };
    const auto desktop = [](QColor base, QColor text, QColor highlight) {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(240, 240, 240));
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Highlight, highlight);
        return palette;
    };
    const QColor base(250, 244, 200), text(20, 40, 60), highlight(200, 30, 120);
    QApplication::setPalette(desktop(base, text, highlight));
    // The built-in stand-ins differ from this desktop.
    ASSERT_FALSE(near(Theme::highContrast(false, SystemColors::defaults(Appearance::light)).Base, base));

    ApplicationTheme theme(Preferences::shared(), noBus());
    EXPECT_TRUE(near(Theme::systemLight().Base, base));
    EXPECT_TRUE(near(Theme::systemLight().Title, text));
    EXPECT_TRUE(near(Theme::systemLight().Primary, highlight));

    // The desktop changes its colours: the themes follow.
    const QColor newBase(230, 250, 235);
    QApplication::setPalette(desktop(newBase, text, highlight));
    ASSERT_TRUE(testing::waitUntil([&] { return near(Theme::systemLight().Base, newBase); }));
}

} // namespace
} // namespace glyphora
