#pragma once
// One setting of the desktop's settings portal (org.freedesktop.portal.Settings),
// read without blocking: ReadOne, else Read (older portals, which wrap the
// value once more), then followed through SettingChanged. The program's start
// never waits for the portal: the value arrives when the portal answers.
//
// Main thread only; the callback runs there, once with the first answer (none
// when there is no bus, no portal or no such setting) and again for each
// change the portal announces.

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

class QDBusPendingCallWatcher;

namespace glyphora {

class PortalSetting final : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const std::optional<QVariant>& value)>;

    PortalSetting(QDBusConnection bus, QString group, QString key, Callback callback, QObject* parent = nullptr);
    ~PortalSetting() override;

    // Whether the first read has come back (with a value or without).
    bool hasAnswered() const { return answered_; }

    // A value as the portal sends it, with every variant wrapping taken off.
    static QVariant unwrapped(QVariant value);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& method);
    void readFinished(QDBusPendingCallWatcher* watcher, const QString& method);
    void finishFirstRead(const std::optional<QVariant>& value);

    QDBusConnection bus_;
    QString group_;
    QString key_;
    Callback callback_;
    bool connected_ = false;
    bool answered_ = false;
};

} // namespace glyphora
