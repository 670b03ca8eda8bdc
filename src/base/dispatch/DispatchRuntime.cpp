#include "base/dispatch/DispatchRuntime.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace glyphora::dispatch_detail {

namespace {

// How long the exit handler waits for running items before it lets exit go on.
constexpr auto exitGracePeriod = std::chrono::seconds(2);

struct Runtime {
    std::mutex mutex;
    std::condition_variable idle;
    int busy = 0;
    bool exiting = false;
};

// Never destroyed: detached threads may still reach it while the process exits.
Runtime& runtime()
{
    static Runtime* instance = new Runtime();
    return *instance;
}

thread_local int busyOnThisThread = 0;

void onProcessExit()
{
    Runtime& state = runtime();
    std::unique_lock lock(state.mutex);
    state.exiting = true;
    // exit() called from inside a work item must not wait for itself.
    const int own = busyOnThisThread;
    state.idle.wait_for(lock, exitGracePeriod, [&] { return state.busy - own <= 0; });
}

void installExitHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        runtime();
        std::atexit(onProcessExit);
    });
}

} // namespace

bool processExiting()
{
    Runtime& state = runtime();
    std::lock_guard lock(state.mutex);
    return state.exiting;
}

bool enterBusy()
{
    Runtime& state = runtime();
    std::lock_guard lock(state.mutex);
    if (state.exiting)
        return false;
    ++state.busy;
    ++busyOnThisThread;
    return true;
}

void leaveBusy()
{
    Runtime& state = runtime();
    std::lock_guard lock(state.mutex);
    --state.busy;
    --busyOnThisThread;
    if (state.busy == 0)
        state.idle.notify_all();
}

void startDetachedThread(const std::string& label, std::function<void()> body)
{
    installExitHandler();
    // Linux thread names hold 15 bytes; the end of a label is its telling part.
    std::string name = label.size() > 15 ? label.substr(label.size() - 15) : label;
    std::thread thread([name = std::move(name), body = std::move(body)] {
        pthread_setname_np(pthread_self(), name.c_str());
        body();
    });
    thread.detach();
}

} // namespace glyphora::dispatch_detail
