#include "FakeDesktopServices.h"
#include "LogFileCapture.h"
#include "platform/facilities/desktop/qt/DesktopNotifier.h"

#include "ScriptedAlerts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace glyphora;

namespace {

class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus_.isRunning()) << "dbus-daemon did not start"; }

    // The service on a connection of its own, as a desktop's would be.
    std::unique_ptr<FakeNotificationServer> startServer(QStringList capabilities)
    {
        auto server = std::make_unique<FakeNotificationServer>(std::move(capabilities));
        QDBusConnection connection = bus_.connect(QStringLiteral("notification-server"));
        EXPECT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), server.get(),
                                              QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));
        return server;
    }

    std::unique_ptr<DesktopNotifier> makeNotifier(bool active = false)
    {
        DesktopNotifier::Options options;
        options.bus = bus_.connect(QStringLiteral("application"));
        options.applicationIsActive = [active] { return active; };
        return std::make_unique<DesktopNotifier>(alerter_, options);
    }

    PrivateBus bus_;
    glyphora::testing::ScriptedAlerts alerter_;
};

TEST_F(DesktopNotifierTest, ANotificationOfTheSameKindReplacesTheLastOne)
{
    auto server = startServer({QStringLiteral("body"), QStringLiteral("actions")});
    auto notifier = makeNotifier();
    const std::string kind = "com.tallowmere.glyphora.switch.fail";

    notifier->notify("Could not switch font", "Font A is missing", kind);
    // The second request comes before the first has its id: it still waits
    // for it, and replaces the first.
    notifier->notify("Could not switch font", "Font B is missing", kind);
    notifier->notify("Export finished", "3 fonts", "another.kind");
    QTRY_COMPARE_WITH_TIMEOUT(server->calls.size(), size_t(3), 20000);

    const auto& calls = server->calls;
    EXPECT_EQ(calls[0].appName, "Glyphora");
    // The icon is named as it is installed (share/icons/hicolor/.../com.tallowmere.glyphora.svg).
    EXPECT_EQ(calls[0].icon, "com.tallowmere.glyphora");
    EXPECT_EQ(calls[0].replacesId, 0u);
    EXPECT_EQ(calls[0].summary, "Could not switch font");
    EXPECT_EQ(calls[0].body, "Font A is missing");
    EXPECT_EQ(calls[0].timeout, -1);
    EXPECT_EQ(calls[1].replacesId, 41u);
    EXPECT_EQ(calls[1].body, "Font B is missing");
    EXPECT_EQ(calls[2].replacesId, 0u) << "another kind replaces nothing";
    QTRY_COMPARE_WITH_TIMEOUT(notifier->notificationId("another.kind"), std::optional<std::uint32_t>(42), 20000);
    EXPECT_EQ(notifier->notificationId(kind), 41u);
    EXPECT_TRUE(alerter_.shown().empty());
}

TEST_F(DesktopNotifierTest, WithoutAServiceThatShowsABodyNothingIsShownAndTheRefusalIsLogged)
{
    struct Case {
        const char* name;
        bool withServer;
    };
    for (const Case c : {Case{"no notification service", false}, Case{"a service without bodies", true}}) {
        SCOPED_TRACE(c.name);
        glyphora::testing::LogCapture logCapture;
        std::unique_ptr<FakeNotificationServer> server;
        if (c.withServer)
            server = startServer({QStringLiteral("actions")});
        auto notifier = makeNotifier();
        notifier->notify("Title", "Body", "kind");
        QTRY_VERIFY_WITH_TIMEOUT(!logCapture.linesStartingWith("Not authorized for notification").empty(), 20000);
        if (server) {
            EXPECT_TRUE(server->calls.empty());
        }
        EXPECT_EQ(notifier->notificationId("kind"), std::nullopt);
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
    }
}

TEST_F(DesktopNotifierTest, WhileTheApplicationIsActiveTheMessageIsAnAlertInstead)
{
    auto server = startServer({QStringLiteral("body")});
    auto notifier = makeNotifier(true);
    notifier->notify("Could not switch font", "Font A is missing", "kind");
    QTRY_COMPARE_WITH_TIMEOUT(alerter_.shown().size(), size_t(1), 20000);
    EXPECT_EQ(alerter_.shown()[0].messageText, "Could not switch font");
    EXPECT_EQ(alerter_.shown()[0].informativeText, "Font A is missing");
    EXPECT_EQ(alerter_.shown()[0].style, Alert::Style::informational);
    EXPECT_TRUE(server->calls.empty());
}

} // namespace

