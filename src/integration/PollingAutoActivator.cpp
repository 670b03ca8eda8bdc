#include "integration/PollingAutoActivator.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"

#include <algorithm>
#include <condition_variable>
#include <thread>
#include <utility>

namespace glyphora {

namespace {

bool sleepUnlessStopped(std::stop_token stop, std::chrono::seconds pause)
{
    std::mutex mutex;
    std::condition_variable_any wakeup;
    std::unique_lock lock(mutex);
    return !wakeup.wait_for(lock, stop, pause, [] { return false; });
}

} // namespace

// What the polling thread shares with the activator; it outlives both.
struct PollingAutoActivator::Shared {
    ClientApp id;
    std::filesystem::path script;
    std::shared_ptr<const ScriptRunning> runner;
    RequestSink requests;
    Sleep sleep;
    std::optional<std::string> identifier;
    mutable std::mutex mutex;
    State state;

    Result<ScriptAnswer> documents(const std::string& current) const
    {
        if (!identifier)
            return std::make_exception_ptr(std::runtime_error("no target program"));
        return runner->run(script, "getDocs", {*identifier, current});
    }
    Result<ScriptAnswer> detect() const
    {
        if (!identifier)
            return std::make_exception_ptr(std::runtime_error("no target program"));
        return runner->run(script, "detect", {*identifier});
    }
};

PollingAutoActivator::PollingAutoActivator(ClientApp id, std::filesystem::path script,
                                           std::shared_ptr<const ScriptRunning> runner, RequestSink requests,
                                           Sleep sleep)
    : id_(id), shared_(std::make_shared<Shared>())
{
    shared_->id = id;
    shared_->script = std::move(script);
    shared_->runner = std::move(runner);
    shared_->requests = std::move(requests);
    shared_->sleep = sleep ? std::move(sleep) : Sleep(sleepUnlessStopped);
}

PollingAutoActivator::~PollingAutoActivator()
{
    cancel();
}

void PollingAutoActivator::start(const RunningApp& app, Completion)
{
    shared_->identifier = app.bundleIdentifier;
    startPolling();
}

void PollingAutoActivator::stop()
{
    cancel();
    std::lock_guard lock(shared_->mutex);
    shared_->state = State{};
}

void PollingAutoActivator::setActive(bool active)
{
    if (active) {
        Support::logger().info({"Resume", rawValue(id_)});
        startPolling();
    } else {
        Support::logger().info({"Pause", rawValue(id_)});
        cancel();
    }
}

PollingAutoActivator::State PollingAutoActivator::state() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

bool PollingAutoActivator::isPolling() const
{
    return task_ && !task_->stop_requested();
}

void PollingAutoActivator::cancel()
{
    if (task_)
        task_->request_stop();
    task_.reset();
}

std::chrono::seconds PollingAutoActivator::nextPause(std::chrono::seconds pause, bool succeeded)
{
    if (succeeded)
        return std::chrono::seconds(2);
    return std::min(pause + std::chrono::seconds(1), std::chrono::seconds(10));
}

Result<PollingAutoActivator::State>
PollingAutoActivator::check(const State& state, const std::function<Result<ScriptAnswer>(const std::string&)>& documents,
                            const std::function<Result<ScriptAnswer>()>& detect,
                            const std::function<void(const std::vector<std::string>&)>& request)
{
    const auto listed = documents(state.current);
    if (!isSuccess(listed))
        return std::get<1>(listed);
    const auto& list = std::get<0>(listed).list;
    if (list.empty())
        return State{};
    if (list.size() == 1 && list.front() == "_SKIP_")
        return state;
    State next;
    for (const auto& document : state.processed)
        if (std::find(list.begin(), list.end(), document) != list.end())
            next.processed.insert(document);
    next.current = list.front();
    if (next.processed.contains(next.current))
        return next;
    const auto detected = detect();
    if (!isSuccess(detected))
        return std::get<1>(detected);
    const auto& answer = std::get<0>(detected);
    if (answer.list.empty() && answer.text)
        return std::make_exception_ptr(std::runtime_error("unknown script response: " + *answer.text));
    request(answer.list);
    next.processed.insert(next.current);
    return next;
}

void PollingAutoActivator::startPolling()
{
    if (isPolling()) {
        Support::logger().error({"Preventing concurrent poll", rawValue(id_), shared_->identifier.value_or("")});
        return;
    }
    task_.emplace();
    std::thread([shared = shared_, stop = task_->get_token()] {
        auto pause = std::chrono::seconds(2);
        while (!stop.stop_requested()) {
            State read;
            {
                std::lock_guard lock(shared->mutex);
                read = shared->state;
            }
            const auto result = check(
                read, [&](const std::string& current) { return shared->documents(current); },
                [&] { return shared->detect(); },
                [&](const std::vector<std::string>& names) {
                    DispatchQueue::main().async([requests = shared->requests, names, app = rawValue(shared->id)] {
                        if (requests)
                            requests(names, app);
                    });
                });
            if (isSuccess(result)) {
                std::lock_guard lock(shared->mutex);
                if (std::get<0>(result) != read && !stop.stop_requested())
                    shared->state = std::get<0>(result);
            } else {
                Support::logger().warning({"Check fail", errorDescription(std::get<1>(result))});
            }
            pause = nextPause(pause, isSuccess(result));
            shared->sleep(stop, pause);
        }
    }).detach();
}

} // namespace glyphora
