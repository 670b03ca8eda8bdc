#pragma once
// The activator of a program served by one run of its helper's "install"
// handler: the names the helper answers are activated at once. A helper that
// cannot be run is tried again 20 times, after pauses growing from 1.0 to
// 6.7 seconds by 0.3 seconds, before the start fails; a helper answering a
// single text instead of a list fails at once. stop() during a pause means
// no more attempts and no completion. Main thread only.

#include "integration/AutoActivatable.h"
#include "platform/facilities/scripting/ScriptRunner.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class ScriptActivator final : public AutoActivatable, public std::enable_shared_from_this<ScriptActivator> {
public:
    enum class Error { unknownScriptResponse, couldNotLaunchScript };
    static constexpr int retries = 20;

    // Runs a helper; the outcome on the main thread.
    using Launch = std::function<void(const std::filesystem::path& script, const std::optional<std::string>& handler,
                                      const std::vector<std::string>& params, ScriptRunning::Completion completion)>;
    // Runs the work on the main thread after the pause.
    using Schedule = std::function<void(std::chrono::milliseconds pause, std::function<void()> work)>;

    // The helper run by the runner on a worker; the pauses on the main queue.
    ScriptActivator(ClientApp id, std::filesystem::path script, std::optional<std::string> handler,
                    std::vector<std::string> params, std::shared_ptr<const ScriptRunning> runner);
    ScriptActivator(ClientApp id, std::filesystem::path script, std::optional<std::string> handler,
                    std::vector<std::string> params, Launch launch, Schedule schedule);

    ClientApp id() const override { return id_; }
    void start(const RunningApp& app, Completion completion) override;
    void stop() override;
    void setActive(bool) override {}
    bool isRunning() const { return isRunning_; }

    // The pause before the retry with `retriesLeft` retries left, in milliseconds.
    static std::chrono::milliseconds pause(int retriesLeft);

private:
    void attempt(int retriesLeft);
    void failed(int retriesLeft, const std::string& error);

    ClientApp id_;
    std::filesystem::path script_;
    std::optional<std::string> handler_;
    std::vector<std::string> params_;
    Launch launch_;
    Schedule schedule_;
    Completion completion_;
    bool isRunning_ = false;
};

// The failure of an activator's start, with its reason.
class ActivatorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace glyphora
