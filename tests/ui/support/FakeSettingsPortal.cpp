#include "FakeSettingsPortal.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QMetaObject>

void FakeSettingsPortal::changeScheme(uint scheme)
{
    scheme_ = scheme;
    emit SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                        QDBusVariant(QVariant::fromValue(scheme)));
}

void FakeSettingsPortal::changeAnimations(bool enabled)
{
    animations_ = enabled;
    emit SettingChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
                        QDBusVariant(QVariant::fromValue(enabled)));
}

std::optional<QVariant> FakeSettingsPortal::value(const QString& group, const QString& key) const
{
    if (group == QStringLiteral("org.freedesktop.appearance") && key == QStringLiteral("color-scheme"))
        return QVariant::fromValue(scheme_);
    if (animations_ && group == QStringLiteral("org.gnome.desktop.interface") &&
        key == QStringLiteral("enable-animations"))
        return QVariant::fromValue(*animations_);
    return std::nullopt;
}

QDBusVariant FakeSettingsPortal::ReadOne(const QString& group, const QString& key)
{
    if (!hasReadOne_) {
        sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
        return {};
    }
    if (const auto found = value(group, key))
        return QDBusVariant(*found);
    sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("No such setting"));
    return {};
}

QDBusVariant FakeSettingsPortal::Read(const QString& group, const QString& key)
{
    if (const auto found = value(group, key))
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
    sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("No such setting"));
    return {};
}

PrivateBusWithPortal::PrivateBusWithPortal(uint scheme, bool hasReadOne, std::optional<bool> animations)
{
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(20000))
        return;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    worker_.moveToThread(&thread_);
    thread_.start();
    // Made, registered and answered on the portal's thread.
    QMetaObject::invokeMethod(
        &worker_,
        [this, scheme, hasReadOne, animations] {
            portal_ = new FakeSettingsPortal(scheme, hasReadOne, animations);
            QDBusConnection server = QDBusConnection::connectToBus(address_, QStringLiteral("glyphora-portal-server"));
            ok_ = server.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) &&
                  server.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal_,
                                        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        },
        Qt::BlockingQueuedConnection);
}

PrivateBusWithPortal::~PrivateBusWithPortal()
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

QDBusConnection PrivateBusWithPortal::client()
{
    return QDBusConnection::connectToBus(address_, QStringLiteral("glyphora-portal-client"));
}

void PrivateBusWithPortal::changeScheme(uint scheme)
{
    QMetaObject::invokeMethod(portal_, [this, scheme] { portal_->changeScheme(scheme); },
                              Qt::BlockingQueuedConnection);
}

void PrivateBusWithPortal::changeAnimations(bool enabled)
{
    QMetaObject::invokeMethod(portal_, [this, enabled] { portal_->changeAnimations(enabled); },
                              Qt::BlockingQueuedConnection);
}
