#pragma once
// Notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Each request first asks
// the service for its capabilities: without a service, or one that cannot
// show a body, nothing is shown and "Not authorized for notification" is
// logged. While our application is active the message shows as an
// informational alert in the application instead. Otherwise the notification
// is sent, replacing the one last sent under the same identifier (the id the
// service answered is kept per identifier). Requests are handled one after
// the other on the main queue, so that a second request of a kind replaces
// the first even when both come at once.

#include "foundation/Alerting.h"
#include "platform/facilities/desktop/MessageNotifying.h"

#include <QDBusConnection>
#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace glyphora {

class DesktopNotifier : public QObject, public MessageNotifying {
    Q_OBJECT
public:
    struct Options {
        // The bus of the notification service.
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Whether the application is the active one; by default Qt's state.
        std::function<bool()> applicationIsActive;
        // The icon the desktop shows beside the notification: the installed
        // icon, named as the desktop entry.
        QString icon = QStringLiteral("com.tallowmere.glyphora");
    };

    // Made on the main thread. `alerter` shows the in-application alert and
    // outlives the notifier.
    DesktopNotifier(Alerting& alerter, Options options);
    DesktopNotifier(Alerting& alerter);

    void notify(const std::string& title, const std::string& message, const std::string& identifier) override;

    // The id the service gave the last notification of the identifier.
    std::optional<std::uint32_t> notificationId(const std::string& identifier) const;

private:
    struct Request {
        std::string title;
        std::string message;
        std::string identifier;
    };

    void enqueue(Request request);
    void startNext();
    void post(const Request& request);
    void finish();

    Alerting& alerter_;
    Options options_;
    std::deque<Request> pending_;
    bool busy_ = false;
    std::map<std::string, std::uint32_t> ids_;
};

} // namespace glyphora
