#pragma once
// A stand-in for the desktop's settings portal, served on a private bus. It
// holds one colour scheme and announces each change as the portal does. An
// older portal has no ReadOne, only Read, which wraps the value twice.

#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    FakeSettingsPortal(uint scheme, bool hasReadOne) : scheme_(scheme), hasReadOne_(hasReadOne) {}

    // Changes the scheme and sends SettingChanged; call it on the portal's thread.
    void changeScheme(uint scheme);

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key);
    QDBusVariant Read(const QString& group, const QString& key);

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    uint scheme_;
    bool hasReadOne_;
};
