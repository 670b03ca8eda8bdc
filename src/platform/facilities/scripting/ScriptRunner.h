#pragma once
// Runs the program's helpers: executables in the scripts folder that talk to
// other programs for it. A helper is started directly (posix_spawn, never a
// shell) with the arguments [helper, handler, parameters…], or just [helper]
// without a handler, and a minimal environment (PATH, HOME, LANG). It
// answers on its standard output with a JSON array of texts (items of other
// types are skipped) or a single JSON text, within 30 seconds.
//
//   the helper cannot be started          → couldNotLoad
//   it ends with a status other than 0,
//   is killed, overruns its time or writes
//   an answer that is not such JSON        → couldNotRun (with at most 4 KiB
//                                             of its error output)
//   it writes nothing                      → missingEvent
//
// Exit status 3 means the program it talks to is not running. An answer over
// 1 MiB ends the helper and counts as couldNotRun.

#include "foundation/Result.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphora {

// What a helper answered.
struct ScriptAnswer {
    // The texts of an array answer; empty for a single text.
    std::vector<std::string> list;
    // The single text answered instead of an array.
    std::optional<std::string> text;
    bool operator==(const ScriptAnswer&) const = default;
};

class ScriptError : public std::runtime_error {
public:
    enum class Kind { couldNotLoad, couldNotRun, missingEvent };
    // The numbers the callers tell apart.
    static constexpr int appNotRunning = -600;
    static constexpr int timedOut = -1712;

    ScriptError(Kind kind, std::string detail, std::optional<int> number = std::nullopt);
    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }
    std::optional<int> number() const { return number_; }

private:
    Kind kind_;
    std::string detail_;
    std::optional<int> number_;
};

// Runs helpers; the interface lets the activators work with a fake.
class ScriptRunning {
public:
    using Completion = std::function<void(const Result<ScriptAnswer>& outcome)>;
    virtual ~ScriptRunning() = default;
    // Runs the helper and waits for it on the calling thread (never the main one).
    virtual Result<ScriptAnswer> run(const std::filesystem::path& script, const std::optional<std::string>& handler,
                                     const std::vector<std::string>& params) const = 0;
};

// Runs the helper on a worker and hands the outcome to the main queue, where
// the completion is called once. The worker keeps the runner alive.
void runScript(std::shared_ptr<const ScriptRunning> runner, std::filesystem::path script,
               std::optional<std::string> handler, std::vector<std::string> params,
               ScriptRunning::Completion completion);

class ScriptRunner final : public ScriptRunning {
public:
    static constexpr std::size_t maxAnswerBytes = 1024 * 1024;
    static constexpr std::size_t maxErrorBytes = 4 * 1024;

    explicit ScriptRunner(std::chrono::milliseconds timeLimit = std::chrono::seconds(30)) : timeLimit_(timeLimit) {}

    // The argument list of one run: the handler keeps its letter case; the
    // parameters follow in order, and are dropped without a handler.
    static std::vector<std::string> arguments(const std::filesystem::path& script,
                                              const std::optional<std::string>& handler,
                                              const std::vector<std::string>& params);
    // The answer read from a helper's output; nothing when it is no answer.
    static std::optional<ScriptAnswer> readAnswer(const std::string& output);

    Result<ScriptAnswer> run(const std::filesystem::path& script, const std::optional<std::string>& handler,
                             const std::vector<std::string>& params) const override;

private:
    std::chrono::milliseconds timeLimit_;
};

} // namespace glyphora
