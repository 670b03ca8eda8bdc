#include "platform/facilities/desktop/qt/DesktopNotifier.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPointer>

namespace glyphora {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

} // namespace

DesktopNotifier::DesktopNotifier(Alerting& alerter, Options options) : alerter_(alerter), options_(std::move(options))
{
    if (!options_.applicationIsActive)
        options_.applicationIsActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
}

DesktopNotifier::DesktopNotifier(Alerting& alerter) : DesktopNotifier(alerter, Options{}) {}

void DesktopNotifier::notify(const std::string& title, const std::string& message, const std::string& identifier)
{
    // Any thread: the D-Bus calls and the alert belong to the main thread.
    QPointer<DesktopNotifier> self(this);
    DispatchQueue::main().async([self, request = Request{title, message, identifier}]() mutable {
        if (self)
            self->enqueue(std::move(request));
    });
}

std::optional<std::uint32_t> DesktopNotifier::notificationId(const std::string& identifier) const
{
    auto found = ids_.find(identifier);
    if (found == ids_.end())
        return std::nullopt;
    return found->second;
}

void DesktopNotifier::enqueue(Request request)
{
    pending_.push_back(std::move(request));
    if (!busy_)
        startNext();
}

void DesktopNotifier::startNext()
{
    if (pending_.empty())
        return;
    busy_ = true;
    auto* watcher = new QDBusPendingCallWatcher(options_.bus.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        QDBusPendingReply<QStringList> reply = *finished;
        Request request = std::move(pending_.front());
        pending_.pop_front();
        if (reply.isError()) {
            Support::logger().info({"Not authorized for notification", reply.error().message().toStdString()});
            return finish();
        }
        if (!reply.value().contains(QStringLiteral("body"))) {
            Support::logger().info({"Not authorized for notification", "the service shows no body"});
            return finish();
        }
        if (options_.applicationIsActive()) {
            // In front of the user already: an alert in the application.
            Alert alert;
            alert.messageText = request.title;
            alert.informativeText = request.message;
            alert.style = Alert::Style::informational;
            alerter_.show(alert, std::nullopt, [](AlertResponse) {});
            return finish();
        }
        post(request);
    });
}

void DesktopNotifier::post(const Request& request)
{
    QDBusMessage message = call(QStringLiteral("Notify"));
    const auto previous = ids_.find(request.identifier);
    const uint replacesId = previous == ids_.end() ? 0u : previous->second;
    message << QStringLiteral("Glyphora") << replacesId << options_.icon << QString::fromStdString(request.title)
            << QString::fromStdString(request.message) << QStringList() << QVariantMap() << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(options_.bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier = request.identifier](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                QDBusPendingReply<uint> reply = *finished;
                if (reply.isError())
                    Support::logger().warning(
                        {"Could not add notification", reply.error().message().toStdString()});
                else
                    ids_[identifier] = reply.value();
                finish();
            });
}

void DesktopNotifier::finish()
{
    busy_ = false;
    startNext();
}

} // namespace glyphora
