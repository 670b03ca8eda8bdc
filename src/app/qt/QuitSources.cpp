#include "app/qt/QuitSources.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace glyphora {

namespace {

// Written by the signal handler, read by the event loop.
int signalPipe[2] = {-1, -1};

// Posted by the signal handler (sem_post is async-signal-safe) once a
// deadline watcher waits on it.
sem_t deadlineSignal;
std::atomic<bool> deadlineWatched{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onQuitSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    if (deadlineWatched.load(std::memory_order_acquire))
        ::sem_post(&deadlineSignal);
    errno = saved;
}

} // namespace

QuitSources::QuitSources(QuitRequest requestQuit, QDBusConnection bus) : requestQuit_(std::move(requestQuit))
{
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Support::logger().warning({"Could not make the signal pipe: signals end the program at once"});
    } else {
        notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignal(); });
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }

    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            requestQuit_("Logout");
        });
    }

    if (bus.isConnected())
        observesShutdown_ = bus.connect(QStringLiteral("org.freedesktop.login1"),
                                        QStringLiteral("/org/freedesktop/login1"),
                                        QStringLiteral("org.freedesktop.login1.Manager"),
                                        QStringLiteral("PrepareForShutdown"), this, SLOT(prepareForShutdown(bool)));
}

QuitSources::~QuitSources()
{
    if (notifier_) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }
}

void QuitSources::endAfterSignal(std::chrono::milliseconds grace, std::function<void()> end)
{
    if (!notifier_ || deadlineWatched.load() || ::sem_init(&deadlineSignal, 0, 0) != 0)
        return;
    // Detached: it lives as long as the process, which it may end.
    std::thread([grace, end = std::move(end)] {
        while (::sem_wait(&deadlineSignal) != 0 && errno == EINTR) {
        }
        std::this_thread::sleep_for(grace);
        end();
    }).detach();
    deadlineWatched.store(true, std::memory_order_release);
}

void QuitSources::readSignal()
{
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1)
        requestQuit_(byte == SIGINT ? "Regular termination SIGINT" : "Regular termination SIGTERM");
}

void QuitSources::prepareForShutdown(bool starting)
{
    if (starting)
        requestQuit_("Shutdown");
}

} // namespace glyphora
