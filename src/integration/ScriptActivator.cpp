#include "integration/ScriptActivator.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"

#include <charconv>
#include <utility>

namespace glyphora {

namespace {

// Seconds in the shortest form that reads back the same, always with a fraction.
std::string secondsText(double seconds)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof(buffer), seconds).ptr;
    std::string text(buffer, end);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

ScriptActivator::ScriptActivator(ClientApp id, std::filesystem::path script, std::optional<std::string> handler,
                                 std::vector<std::string> params, std::shared_ptr<const ScriptRunning> runner)
    : ScriptActivator(
          id, std::move(script), std::move(handler), std::move(params),
          [runner](const std::filesystem::path& path, const std::optional<std::string>& name,
                   const std::vector<std::string>& arguments, ScriptRunning::Completion completion) {
              runScript(runner, path, name, arguments, std::move(completion));
          },
          [](std::chrono::milliseconds pause, std::function<void()> work) {
              DispatchQueue::main().asyncAfter(pause, std::move(work));
          })
{
}

ScriptActivator::ScriptActivator(ClientApp id, std::filesystem::path script, std::optional<std::string> handler,
                                 std::vector<std::string> params, Launch launch, Schedule schedule)
    : id_(id), script_(std::move(script)), handler_(std::move(handler)), params_(std::move(params)),
      launch_(std::move(launch)), schedule_(std::move(schedule))
{
}

std::chrono::milliseconds ScriptActivator::pause(int retriesLeft)
{
    return std::chrono::milliseconds((retries - retriesLeft) * 300 + 1000);
}

void ScriptActivator::start(const RunningApp&, Completion completion)
{
    completion_ = std::move(completion);
    isRunning_ = true;
    attempt(retries);
}

void ScriptActivator::stop()
{
    Support::logger().debug({"Should stop script auto activator"});
    isRunning_ = false;
}

void ScriptActivator::attempt(int retriesLeft)
{
    if (!isRunning_)
        return;
    // The run in progress keeps the activator; its outcome is delivered even
    // after stop(), as no retry follows it then.
    auto self = shared_from_this();
    launch_(script_, handler_, params_, [self, retriesLeft](const Result<ScriptAnswer>& outcome) {
        if (!isSuccess(outcome)) {
            self->failed(retriesLeft, errorDescription(std::get<1>(outcome)));
            return;
        }
        const auto& answer = std::get<0>(outcome);
        if (!self->completion_)
            return;
        if (answer.list.empty() && answer.text)
            self->completion_(std::make_exception_ptr(ActivatorError("unknown script response: " + *answer.text)));
        else
            self->completion_(answer.list);
    });
}

void ScriptActivator::failed(int retriesLeft, const std::string& error)
{
    if (retriesLeft > 0) {
        const auto wait = pause(retriesLeft);
        const double seconds = (retries - retriesLeft) * 0.3 + 1.0;
        Support::logger().warning({"Could not launch script activator, retrying in " + secondsText(seconds) + "...",
                                   static_cast<std::int64_t>(retriesLeft), rawValue(id_), error});
        std::weak_ptr<ScriptActivator> weak = weak_from_this();
        schedule_(wait, [weak, retriesLeft] {
            if (auto self = weak.lock(); self && self->isRunning_)
                self->attempt(retriesLeft - 1);
        });
        return;
    }
    Support::logger().warning({"Failed installing script activator", rawValue(id_), error});
    if (completion_)
        completion_(std::make_exception_ptr(ActivatorError("could not launch script")));
}

} // namespace glyphora
