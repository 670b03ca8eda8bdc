// logind's sleep and wake announcements on a private bus that stands in for
// the system bus: each is logged, and the program knows it is asleep between
// them.

#include "AppQtTestSupport.h"
#include "LogFileCapture.h"
#include "app/qt/SleepAnnouncements.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

namespace glyphora {
namespace {

TEST(SleepAnnouncements, SleepAndWakeAreLogged)
{
    // No bus at all: nothing is observed, quietly.
    EXPECT_FALSE(SleepAnnouncements(QDBusConnection(QStringLiteral("no-such-bus"))).observes());

    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(daemon.waitForStarted(10000));
    ASSERT_TRUE(testing::processEventsUntil([&] { return daemon.canReadLine(); }));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        testing::LogCapture log;
        SleepAnnouncements announcements(QDBusConnection::connectToBus(address, "fake-system"));
        ASSERT_TRUE(announcements.observes());
        QDBusConnection logind = QDBusConnection::connectToBus(address, "fake-logind");
        ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));
        const auto announce = [&](bool starting) {
            QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/login1",
                                                             "org.freedesktop.login1.Manager", "PrepareForSleep");
            signal << starting;
            return logind.send(signal);
        };
        ASSERT_TRUE(announce(true));
        ASSERT_TRUE(testing::processEventsUntil([&] { return announcements.isSleeping(); }));
        EXPECT_EQ(log.linesStartingWith("App will sleep").size(), 1u);
        ASSERT_TRUE(announce(false));
        ASSERT_TRUE(testing::processEventsUntil([&] { return !announcements.isSleeping(); }));
        EXPECT_EQ(log.linesStartingWith("App did wake").size(), 1u);
        EXPECT_EQ(log.linesStartingWith("App awake").size(), 1u);
        QDBusConnection::disconnectFromBus("fake-logind");
        QDBusConnection::disconnectFromBus("fake-system");
    }
    daemon.kill();
    daemon.waitForFinished();
}

} // namespace
} // namespace glyphora
