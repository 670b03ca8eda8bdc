// The quit requests from outside the windows reach the one callback with
// their reason: a signal through the pipe into the event loop, and logind's
// shutdown announcement on a private bus that stands in for the system bus.

#include "AppQtTestSupport.h"
#include "app/qt/QuitSources.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

#include <csignal>

namespace glyphora {
namespace {

TEST(QuitSources, ASignalBecomesAQuitRequestOnTheEventLoop)
{
    std::vector<std::string> reasons;
    // No bus at all: that source is left out quietly.
    QuitSources sources([&](const std::string& reason) { reasons.push_back(reason); },
                        QDBusConnection(QStringLiteral("no-such-bus")));
    EXPECT_FALSE(sources.observesShutdown());
    ASSERT_EQ(::raise(SIGINT), 0);
    // Never from inside the handler: the request waits for the event loop.
    EXPECT_TRUE(reasons.empty());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !reasons.empty(); }));
    EXPECT_EQ(reasons, std::vector<std::string>{"Regular termination SIGINT"});
}

TEST(QuitSources, LogindsShutdownAnnouncementAsksToQuit)
{
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(daemon.waitForStarted(10000));
    ASSERT_TRUE(testing::processEventsUntil([&] { return daemon.canReadLine(); }));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    std::vector<std::string> reasons;
    {
        // The private bus stands in for the system bus.
        QuitSources sources([&](const std::string& reason) { reasons.push_back(reason); },
                            QDBusConnection::connectToBus(address, "fake-system"));
        ASSERT_TRUE(sources.observesShutdown());

        QDBusConnection logind = QDBusConnection::connectToBus(address, "fake-logind");
        ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));
        for (bool starting : {false, true}) {
            QDBusMessage announcement = QDBusMessage::createSignal(
                "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForShutdown");
            announcement << starting;
            ASSERT_TRUE(logind.send(announcement));
        }
        ASSERT_TRUE(testing::processEventsUntil([&] { return !reasons.empty(); }));
        // The announcement that a shutdown was called off asks for nothing.
        EXPECT_EQ(reasons, std::vector<std::string>{"Shutdown"});
        QDBusConnection::disconnectFromBus("fake-logind");
        QDBusConnection::disconnectFromBus("fake-system");
    }
    daemon.kill();
    daemon.waitForFinished();
}

} // namespace
} // namespace glyphora
