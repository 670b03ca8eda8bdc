#include "ui/theme/qt/PortalSetting.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace glyphora {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString settingChangedSignal = QStringLiteral("SettingChanged");
} // namespace

PortalSetting::PortalSetting(QDBusConnection bus, QString group, QString key, Callback callback, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), group_(std::move(group)), key_(std::move(key)),
      callback_(std::move(callback))
{
    if (!bus_.isConnected()) {
        // Answered at once, but never from inside the constructor: the
        // owner is still being made.
        QMetaObject::invokeMethod(this, [this] { finishFirstRead(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    read(QStringLiteral("ReadOne"));
}

PortalSetting::~PortalSetting()
{
    if (connected_)
        bus_.disconnect(portalService, portalPath, settingsInterface, settingChangedSignal, this,
                        SLOT(settingChanged(QString, QString, QDBusVariant)));
}

QVariant PortalSetting::unwrapped(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

void PortalSetting::read(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << group_ << key_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher* finished) { readFinished(finished, method); });
}

void PortalSetting::readFinished(QDBusPendingCallWatcher* watcher, const QString& method)
{
    watcher->deleteLater();
    // Listening starts once the bus has answered: a signal connection asked
    // for on a connection that has not yet carried a call is refused at
    // times.
    if (!connected_)
        connected_ = bus_.connect(portalService, portalPath, settingsInterface, settingChangedSignal, this,
                                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        finishFirstRead(unwrapped(reply.arguments().constFirst()));
        return;
    }
    // Portals before version 2 know only Read.
    if (method == QStringLiteral("ReadOne")) {
        read(QStringLiteral("Read"));
        return;
    }
    finishFirstRead(std::nullopt);
}

void PortalSetting::finishFirstRead(const std::optional<QVariant>& value)
{
    answered_ = true;
    callback_(value);
}

void PortalSetting::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != group_ || key != key_)
        return;
    callback_(unwrapped(value.variant()));
}

} // namespace glyphora
