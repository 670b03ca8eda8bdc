#pragma once
// Stand-ins for the desktop's D-Bus services, served on a private bus.

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// A notification service that records each Notify call and answers ids as a
// desktop does: the id it was asked to replace, else a new one.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        int timeout;
    };

    explicit FakeNotificationServer(QStringList capabilities) : capabilities_(std::move(capabilities)) {}

    std::vector<Call> calls;

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);

private:
    QStringList capabilities_;
    uint nextId_ = 41;
};

// A login manager that only sends PrepareForSleep.
class FakeLoginManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
signals:
    void PrepareForSleep(bool start);
};

