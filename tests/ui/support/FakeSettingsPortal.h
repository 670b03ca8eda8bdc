#pragma once
// A stand-in for the desktop's settings portal, served on a private bus. It
// holds one colour scheme and, when given, the desktop's animation switch,
// and announces each change as the portal does. An older portal has no
// ReadOne, only Read, which wraps the value twice.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QProcess>
#include <QThread>
#include <QVariantMap>

#include <optional>

class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    FakeSettingsPortal(uint scheme, bool hasReadOne, std::optional<bool> animations = std::nullopt)
        : scheme_(scheme), hasReadOne_(hasReadOne), animations_(animations)
    {
    }

    // Change a value and send SettingChanged; call them on the portal's thread.
    void changeScheme(uint scheme);
    void changeAnimations(bool enabled);

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key);
    QDBusVariant Read(const QString& group, const QString& key);

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    std::optional<QVariant> value(const QString& group, const QString& key) const;

    uint scheme_;
    bool hasReadOne_;
    std::optional<bool> animations_;
};

// A private bus of our own (a dbus-daemon) with the fake portal served on it
// from a thread of its own, so that a blocking read would get its answer too.
class PrivateBusWithPortal {
public:
    explicit PrivateBusWithPortal(uint scheme, bool hasReadOne = true, std::optional<bool> animations = std::nullopt);
    ~PrivateBusWithPortal();
    bool isRunning() const { return ok_; }
    QDBusConnection client();
    void changeScheme(uint scheme);
    void changeAnimations(bool enabled);

private:
    QProcess daemon_;
    QString address_;
    QThread thread_;
    // Lives on the portal's thread; work for that thread is queued to it.
    QObject worker_;
    FakeSettingsPortal* portal_ = nullptr;
    bool ok_ = false;
};
