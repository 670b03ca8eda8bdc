#include "FakeSettingsPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>

void FakeSettingsPortal::changeScheme(uint scheme)
{
    scheme_ = scheme;
    emit SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                        QDBusVariant(QVariant::fromValue(scheme)));
}

QDBusVariant FakeSettingsPortal::ReadOne(const QString& group, const QString& key)
{
    if (group == QStringLiteral("org.freedesktop.appearance") && key == QStringLiteral("color-scheme"))
        return QDBusVariant(QVariant::fromValue(scheme_));
    return QDBusVariant(QVariant());
}
