#include "FakeSettingsPortal.h"
#include "qt/EventWaits.h"
#include "ui/theme/qt/QtAppearanceSource.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>

#include <cstdlib>

using namespace glyphora;

namespace {

QPalette appearanceTestPalette(QColor window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

// Each test starts from a light desktop palette and leaves the test
// program's palette as it found it. The source gets a connection that is not
// connected to any bus, so only the palette counts.
class QtAppearanceSourceTest : public ::testing::Test {
protected:
    void SetUp() override { QApplication::setPalette(appearanceTestPalette(QColor(240, 240, 240))); }
    void TearDown() override { QApplication::setPalette(saved_); }

    static QDBusConnection noBus() { return QDBusConnection(QStringLiteral("glyphora-appearance-no-bus")); }

private:
    QPalette saved_ = QApplication::palette();
};

} // namespace

TEST_F(QtAppearanceSourceTest, WithoutBusTheDesktopPaletteDecides)
{
    struct Case {
        QColor window;
        bool dark;
    };
    const Case cases[] = {{QColor(240, 240, 240), false}, {QColor(30, 30, 30), true}, {QColor(140, 140, 140), false}};
    for (const auto& c : cases) {
        QApplication::setPalette(appearanceTestPalette(c.window));
        QtAppearanceSource source(noBus());
        EXPECT_FALSE(source.hasPortal());
        EXPECT_EQ(source.desktopAppearance().dark, c.dark) << c.window.name().toStdString();
        EXPECT_EQ(source.desktopAppearance().colorScheme, "");
    }
}

TEST_F(QtAppearanceSourceTest, ADesktopPaletteChangeNotifiesOnceAndTheOwnPaletteNever)
{
    QtAppearanceSource source(noBus());
    int changes = 0;
    auto subscription = source.observeDesktop([&] { ++changes; });

    QApplication::setPalette(appearanceTestPalette(QColor(20, 20, 20)));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(source.desktopAppearance().dark);

    // The application's own appearance changes the palette but not the
    // desktop: no notification, and the desktop still reads as dark.
    source.setApplicationAppearance(Appearance::light);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(source.applicationAppearance(), Appearance::light);
    EXPECT_FALSE(QApplication::palette().color(QPalette::Window).lightnessF() < 0.5);
    EXPECT_TRUE(source.desktopAppearance().dark);

    // Following the desktop again puts its palette back.
    source.setApplicationAppearance(std::nullopt);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(20, 20, 20));

    // A desktop change while the application holds its own appearance keeps
    // the own palette but still tells of the desktop's.
    source.setApplicationAppearance(Appearance::dark);
    QApplication::setPalette(appearanceTestPalette(QColor(250, 250, 250)));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(source.desktopAppearance().dark);
    EXPECT_TRUE(QApplication::palette().color(QPalette::Window).lightnessF() < 0.5);
}


TEST_F(QtAppearanceSourceTest, ThePortalSchemeOverridesThePaletteAndItsChangesAreFollowed)
{
    PrivateBusWithPortal bus(1);
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon or the fake portal did not start";
    QtAppearanceSource source(bus.client());
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return source.hasPortalAnswered(); }));
    ASSERT_TRUE(source.hasPortal());
    // The palette is light, the portal prefers dark: the portal wins.
    EXPECT_TRUE(source.desktopAppearance().dark);
    EXPECT_EQ(source.desktopAppearance().colorScheme, "prefer-dark");

    int changes = 0;
    auto subscription = source.observeDesktop([&] { ++changes; });

    bus.changeScheme(2);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return changes > 0; }));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(source.desktopAppearance().dark);
    EXPECT_EQ(source.desktopAppearance().colorScheme, "prefer-light");

    // A palette change does not count while the portal states a preference.
    QApplication::setPalette(appearanceTestPalette(QColor(20, 20, 20)));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(source.desktopAppearance().dark);

    // No preference: the palette decides again.
    bus.changeScheme(0);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return changes > 1; }));
    EXPECT_TRUE(source.desktopAppearance().dark);
    EXPECT_EQ(source.desktopAppearance().colorScheme, "default");
}

TEST_F(QtAppearanceSourceTest, TheSchemeIsReadFromNewerAndOlderPortals)
{
    struct Case {
        bool hasReadOne;
        uint scheme;
        bool dark;
        const char* name;
    };
    // The palette is light throughout.
    const Case cases[] = {
        {true, 1, true, "prefer-dark"},
        {false, 1, true, "prefer-dark"},
        {false, 2, false, "prefer-light"},
        {false, 0, false, "default"},
    };
    for (const auto& c : cases) {
        PrivateBusWithPortal bus(c.scheme, c.hasReadOne);
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon or the fake portal did not start";
        QtAppearanceSource source(bus.client());
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return source.hasPortalAnswered(); }));
        EXPECT_TRUE(source.hasPortal()) << c.hasReadOne << c.scheme;
        EXPECT_EQ(source.desktopAppearance().dark, c.dark) << c.hasReadOne << c.scheme;
        EXPECT_EQ(source.desktopAppearance().colorScheme, c.name) << c.hasReadOne << c.scheme;
    }
}

TEST_F(QtAppearanceSourceTest, TheStartDoesNotWaitForThePortalAndItsAnswerIsOneChange)
{
    PrivateBusWithPortal bus(1);
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon or the fake portal did not start";
    QtAppearanceSource source(bus.client());
    int changes = 0;
    auto subscription = source.observeDesktop([&] { ++changes; });
    // Made without an answer: the light palette decides for now.
    EXPECT_FALSE(source.hasPortalAnswered());
    EXPECT_FALSE(source.desktopAppearance().dark);

    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return source.hasPortalAnswered(); }));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(source.desktopAppearance().dark);
    // Following the desktop, the application's palette turns dark with it.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightnessF(), 0.5);
}

TEST_F(QtAppearanceSourceTest, WithoutAPortalTheAnswerChangesNothing)
{
    // No bus: no answer comes, the palette stays in charge.
    QtAppearanceSource source(noBus());
    int changes = 0;
    auto subscription = source.observeDesktop([&] { ++changes; });
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return source.hasPortalAnswered(); }));
    EXPECT_FALSE(source.hasPortal());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(240, 240, 240));
}

TEST_F(QtAppearanceSourceTest, TheEnvironmentStandsInForTheDesktopAndThePaletteFollows)
{
    struct Case {
        const char* value;
        bool dark;
        const char* scheme;
    };
    // The desktop palette is light throughout.
    const Case cases[] = {{"dark", true, "GLYPHORA_APPEARANCE=dark"},
                          {"light", false, "GLYPHORA_APPEARANCE=light"},
                          {"sepia", false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        setenv("GLYPHORA_APPEARANCE", c.value, 1);
        {
            QtAppearanceSource source(noBus());
            EXPECT_EQ(source.desktopAppearance().dark, c.dark);
            EXPECT_EQ(source.desktopAppearance().colorScheme, c.scheme);
            EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightnessF() < 0.5, c.dark);
        }
        unsetenv("GLYPHORA_APPEARANCE");
        QApplication::setPalette(appearanceTestPalette(QColor(240, 240, 240)));
    }
}
