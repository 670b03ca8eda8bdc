#pragma once
// The activator of a program that is asked, every 2 seconds, which documents
// it has open: its helper's "getDocs" handler answers the open documents with
// the front one first (["_SKIP_"] when nothing changed, [] when none is
// open), and for a front document not yet handled the "detect" handler
// answers the PostScript names of its fonts, which are requested for the
// program on the main queue. Failed passes stretch the pause by a second
// each, up to 10; a success brings it back to 2. Pausing keeps what was
// handled, stopping forgets it.
//
// The polling runs on a thread of its own, cancelled through a stop token:
// the main thread never waits for a helper.

#include "integration/AutoActivatable.h"
#include "platform/facilities/scripting/ScriptRunner.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace glyphora {

class PollingAutoActivator final : public AutoActivatable {
public:
    struct State {
        std::set<std::string> processed;
        std::string current;
        bool operator==(const State&) const = default;
    };
    // A request of fonts for the program, on the main thread.
    using RequestSink = std::function<void(const std::vector<std::string>& postScriptNames, const std::string& app)>;
    // Waits the pause unless stopped; false when stopped.
    using Sleep = std::function<bool(std::stop_token stop, std::chrono::seconds pause)>;

    PollingAutoActivator(ClientApp id, std::filesystem::path script, std::shared_ptr<const ScriptRunning> runner,
                         RequestSink requests, Sleep sleep = {});
    ~PollingAutoActivator() override;

    ClientApp id() const override { return id_; }
    // Records the program's identifier and starts polling; never completes.
    void start(const RunningApp& app, Completion completion) override;
    void stop() override;
    void setActive(bool active) override;

    State state() const;
    bool isPolling() const;

    // One pass over the state: the new state, or the pass's failure.
    // `request` is called for a front document not yet handled.
    static Result<State> check(const State& state, const std::function<Result<ScriptAnswer>(const std::string& current)>& documents,
                               const std::function<Result<ScriptAnswer>()>& detect,
                               const std::function<void(const std::vector<std::string>& names)>& request);
    // The pause after a pass: 2 after a success, one more (at most 10) after a failure.
    static std::chrono::seconds nextPause(std::chrono::seconds pause, bool succeeded);

private:
    struct Shared;
    void startPolling();
    void cancel();

    ClientApp id_;
    std::shared_ptr<Shared> shared_;
    std::optional<std::stop_source> task_;
};

} // namespace glyphora
