#include "FakeSettingsPortal.h"

#include <QDBusConnection>
#include <QDBusError>

void FakeSettingsPortal::changeScheme(uint scheme)
{
    scheme_ = scheme;
    emit SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                        QDBusVariant(QVariant::fromValue(scheme)));
}

QDBusVariant FakeSettingsPortal::ReadOne(const QString& group, const QString& key)
{
    if (!hasReadOne_) {
        sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
        return {};
    }
    if (group == QStringLiteral("org.freedesktop.appearance") && key == QStringLiteral("color-scheme"))
        return QDBusVariant(QVariant::fromValue(scheme_));
    return QDBusVariant(QVariant());
}

QDBusVariant FakeSettingsPortal::Read(const QString& group, const QString& key)
{
    if (group == QStringLiteral("org.freedesktop.appearance") && key == QStringLiteral("color-scheme"))
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme_))));
    sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("No such setting"));
    return {};
}
