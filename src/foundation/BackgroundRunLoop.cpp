#include "foundation/BackgroundRunLoop.h"
#include "foundation/Logger.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace glyphora {

struct BackgroundRunLoop::State {
    std::weak_ptr<BackgroundRunLoopDelegate> delegate;
    std::atomic<double> cancelSeconds{10.0};
    std::atomic<bool> cancelled{false};
    int wakeFd = -1; // an eventfd that cancel() and source changes write to

    struct Source {
        int fd;
        short events;
        std::shared_ptr<SourceCallback> callback;
    };
    std::mutex mutex;
    std::map<SourceId, Source> sources;
    SourceId nextId = 1;
    std::thread thread; // guarded by mutex
    bool started = false;

    ~State()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void wake() const
    {
        const std::uint64_t one = 1;
        // A full counter already means "wake up"; nothing else can fail here.
        [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
    }

    void drainWake() const
    {
        std::uint64_t count = 0;
        [[maybe_unused]] auto read = ::read(wakeFd, &count, sizeof count);
    }

    // One slice: waits for the sources until an event, a wake-up or the end of
    // the interval, and runs the callbacks of the sources that fired.
    void runSlice()
    {
        std::vector<pollfd> fds{{wakeFd, POLLIN, 0}};
        std::vector<SourceId> ids{0};
        {
            std::lock_guard lock(mutex);
            for (const auto& [id, source] : sources) {
                fds.push_back({source.fd, source.events, 0});
                ids.push_back(id);
            }
        }
        const auto timeout = static_cast<int>(std::min(cancelSeconds.load() * 1000.0, 2.0e9));
        const int ready = ::poll(fds.data(), fds.size(), timeout < 0 ? 0 : timeout);
        if (ready <= 0)
            return; // the interval passed, or a signal interrupted the wait
        if (fds[0].revents != 0)
            drainWake();
        for (std::size_t i = 1; i < fds.size(); ++i) {
            const short revents = fds[i].revents;
            if (revents == 0 || cancelled.load())
                continue;
            std::shared_ptr<SourceCallback> callback;
            {
                std::lock_guard lock(mutex);
                auto found = sources.find(ids[i]);
                if (found == sources.end())
                    continue; // removed by an earlier callback of this slice
                callback = found->second.callback;
                // Such a descriptor would report the same event on every
                // slice; it is delivered once and the source removed.
                if (revents & (POLLERR | POLLHUP | POLLNVAL))
                    sources.erase(found);
            }
            (*callback)(revents);
        }
    }

    // The thread's body.
    void run()
    {
        Logger::debug("Starting runloop");
        if (auto listener = delegate.lock())
            listener->runLoopDidStart();
        // The flag is read before the first slice and after every slice.
        while (!cancelled.load())
            runSlice();
        if (auto listener = delegate.lock())
            listener->runLoopDidStop();
        Logger::debug("Stopping runloop");
    }
};

BackgroundRunLoop::BackgroundRunLoop(std::weak_ptr<BackgroundRunLoopDelegate> delegate)
    : state_(std::make_shared<State>())
{
    state_->delegate = std::move(delegate);
    state_->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state_->wakeFd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot create the run loop's wake-up descriptor");
}

BackgroundRunLoop::~BackgroundRunLoop()
{
    cancel();
    std::thread thread;
    {
        std::lock_guard lock(state_->mutex);
        thread = std::move(state_->thread);
    }
    if (!thread.joinable())
        return;
    // Released by its own delegate on the loop's thread: the thread keeps the
    // state alive and ends by itself.
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

void BackgroundRunLoop::start()
{
    std::lock_guard lock(state_->mutex);
    if (state_->started)
        throw std::logic_error("a background run loop is started only once");
    state_->started = true;
    state_->thread = std::thread([state = state_] { state->run(); });
}

void BackgroundRunLoop::cancel()
{
    state_->cancelled = true;
    state_->wake();
}

bool BackgroundRunLoop::isCancelled() const { return state_->cancelled.load(); }

std::chrono::duration<double> BackgroundRunLoop::cancelInterval() const
{
    return std::chrono::duration<double>(state_->cancelSeconds.load());
}

void BackgroundRunLoop::setCancelInterval(std::chrono::duration<double> interval)
{
    state_->cancelSeconds = interval.count();
    state_->wake();
}

BackgroundRunLoop::SourceId BackgroundRunLoop::addSource(int fd, short events, SourceCallback callback)
{
    if (fd < 0)
        throw std::invalid_argument("a run loop source needs an open file descriptor");
    if (!callback)
        throw std::invalid_argument("a run loop source needs a callback");
    SourceId id = 0;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextId++;
        state_->sources.emplace(id, State::Source{fd, events, std::make_shared<SourceCallback>(std::move(callback))});
    }
    state_->wake(); // a wait under way does not yet watch the new descriptor
    return id;
}

void BackgroundRunLoop::removeSource(SourceId id)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->sources.erase(id);
    }
    state_->wake();
}

} // namespace glyphora
