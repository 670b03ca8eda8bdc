#pragma once
// Tells when the machine is about to sleep and when it woke, from logind's
// PrepareForSleep signal on the system bus. Without a system bus (a container,
// a test) nothing is reported and nothing fails. Main thread only; the
// callback runs there.

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace glyphora {

class SleepMonitor : public QObject {
    Q_OBJECT
public:
    // Called with true before the machine sleeps, false after it woke.
    using Handler = std::function<void(bool goingToSleep)>;

    explicit SleepMonitor(Handler handler, QDBusConnection bus = QDBusConnection::systemBus());

    // Whether the signal is being listened to.
    bool isListening() const { return listening_; }

private slots:
    void prepareForSleep(bool goingToSleep);

private:
    Handler handler_;
    bool listening_ = false;
};

} // namespace glyphora
