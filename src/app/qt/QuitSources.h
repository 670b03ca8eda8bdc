#pragma once
// The requests to end the program that come from outside its windows, each
// handed to one callback with the reason that the log shows:
// - SIGTERM and SIGINT, through a pipe that the signal handler writes one
//   byte into and the event loop reads ("Regular termination SIGTERM");
// - the session manager's logout (XSMP commit data): "Logout";
// - logind's PrepareForShutdown on the system bus: "Shutdown". Without a
//   system bus this source is left out quietly.
// One instance per process, on the main thread.

#include <QDBusConnection>
#include <QObject>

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

private slots:
    void prepareForShutdown(bool starting);

private:
    void readSignal();

    QuitRequest requestQuit_;
    QSocketNotifier* notifier_ = nullptr;
    bool observesShutdown_ = false;
};

} // namespace glyphora
