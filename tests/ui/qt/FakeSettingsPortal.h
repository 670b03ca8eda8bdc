#pragma once
// A stand-in for the desktop's settings portal, served on a private bus. It
// holds one colour scheme and announces each change as the portal does.

#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit FakeSettingsPortal(uint scheme) : scheme_(scheme) {}

    // Changes the scheme and sends SettingChanged; call it on the portal's thread.
    void changeScheme(uint scheme);

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key);

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    uint scheme_;
};
