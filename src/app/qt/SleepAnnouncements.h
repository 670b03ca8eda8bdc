#pragma once
// logind's announcements that the machine goes to sleep and wakes again
// (PrepareForSleep on the system bus), logged as the program's own state:
// "App will sleep" before, "App did wake" and "App awake" after. Without a
// system bus nothing is observed, quietly. Main thread.

#include <QDBusConnection>
#include <QObject>

namespace glyphora {

class SleepAnnouncements final : public QObject {
    Q_OBJECT
public:
    // systemBus: where logind announces sleep.
    explicit SleepAnnouncements(QDBusConnection systemBus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    bool observes() const { return observes_; }
    // Between an announced sleep and the wake after it.
    bool isSleeping() const { return sleeping_; }

private slots:
    void prepareForSleep(bool starting);

private:
    bool observes_ = false;
    bool sleeping_ = false;
};

} // namespace glyphora
