#include "FakeSettingsPortal.h"
#include "qt/EventWaits.h"
#include "ui/qt/QtAppearanceSource.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QMetaObject>
#include <QProcess>
#include <QThread>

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

namespace {

// A private bus of our own with the fake portal served on it from a thread of
// its own, so that the source's blocking read gets its answer.
class PrivateBusWithPortal {
public:
    PrivateBusWithPortal(uint scheme, bool hasReadOne = true)
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(20000))
            return;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        worker_.moveToThread(&thread_);
        thread_.start();
        // Made, registered and answered on the portal's thread.
        QMetaObject::invokeMethod(
            &worker_,
            [this, scheme, hasReadOne] {
                portal_ = new FakeSettingsPortal(scheme, hasReadOne);
                QDBusConnection server =
                    QDBusConnection::connectToBus(address_, QStringLiteral("glyphora-portal-server"));
                ok_ = server.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) &&
                      server.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal_,
                                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
            },
            Qt::BlockingQueuedConnection);
    }
    ~PrivateBusWithPortal()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("glyphora-portal-client"));
        if (thread_.isRunning())
            QMetaObject::invokeMethod(
                &worker_,
                [this] {
                    QDBusConnection::disconnectFromBus(QStringLiteral("glyphora-portal-server"));
                    delete portal_;
                },
                Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
        daemon_.kill();
        daemon_.waitForFinished();
    }
    bool isRunning() const { return ok_; }
    QDBusConnection client() { return QDBusConnection::connectToBus(address_, QStringLiteral("glyphora-portal-client")); }
    void changeScheme(uint scheme)
    {
        QMetaObject::invokeMethod(portal_, [this, scheme] { portal_->changeScheme(scheme); },
                                  Qt::BlockingQueuedConnection);
    }

private:
    QProcess daemon_;
    QString address_;
    QThread thread_;
    // Lives on the portal's thread; work for that thread is queued to it.
    QObject worker_;
    FakeSettingsPortal* portal_ = nullptr;
    bool ok_ = false;
};

} // namespace

TEST_F(QtAppearanceSourceTest, ThePortalSchemeOverridesThePaletteAndItsChangesAreFollowed)
{
    PrivateBusWithPortal bus(1);
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon or the fake portal did not start";
    QtAppearanceSource source(bus.client());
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
        EXPECT_TRUE(source.hasPortal()) << c.hasReadOne << c.scheme;
        EXPECT_EQ(source.desktopAppearance().dark, c.dark) << c.hasReadOne << c.scheme;
        EXPECT_EQ(source.desktopAppearance().colorScheme, c.name) << c.hasReadOne << c.scheme;
    }
}
