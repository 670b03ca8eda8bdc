#pragma once
// The requests to end the program that come from outside its windows, each
// handed to one callback with the reason that the log shows:
// - SIGTERM and SIGINT, through a pipe that the signal handler writes one
//   byte into and the event loop reads ("Regular termination SIGTERM");
// - the session manager's logout (XSMP commit data): "Logout";
// - logind's PrepareForShutdown on the system bus: "Shutdown". Without a
//   system bus this source is left out quietly.
// One instance per process, on the main thread.
//
// A signal may also set a deadline (endAfterSignal): the desktop that sends
// SIGTERM kills the program soon after, and a main thread busy with a long
// read would hear the pipe only when that read ends.

#include <QDBusConnection>
#include <QObject>

#include <chrono>
#include <functional>
#include <string>

class QSocketNotifier;
class QSessionManager;

namespace glyphora {

class QuitSources final : public QObject {
    Q_OBJECT
public:
    using QuitRequest = std::function<void(const std::string& reason)>;

    // systemBus: where logind announces a shutdown.
    explicit QuitSources(QuitRequest requestQuit, QDBusConnection systemBus = QDBusConnection::systemBus());
    ~QuitSources() override;

    // Whether logind's shutdown announcement is observed.
    bool observesShutdown() const { return observesShutdown_; }

    // From the first SIGTERM or SIGINT on, `end` runs `grace` after it on a
    // thread of its own, whatever the main thread is doing, and is expected to
    // end the process (an orderly quit that ends first makes it moot). Every
    // store write is one transaction, so ending inside one leaves the library
    // as it was before it. Set once per process; `end` must stay callable
    // until the process ends.
    void endAfterSignal(std::chrono::milliseconds grace, std::function<void()> end);

private slots:
    void prepareForShutdown(bool starting);

private:
    void readSignal();

    QuitRequest requestQuit_;
    QSocketNotifier* notifier_ = nullptr;
    bool observesShutdown_ = false;
};

} // namespace glyphora
