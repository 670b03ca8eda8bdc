#include "integration/PollingAutoActivator.h"
#include "integration/ScriptActivator.h"

#include "LogFileCapture.h"
#include "base/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;
using glyphora::testing::LogCapture;

namespace {

Result<ScriptAnswer> failure(const char* why)
{
    return std::make_exception_ptr(ScriptError(ScriptError::Kind::couldNotRun, why));
}

Result<ScriptAnswer> listAnswer(std::vector<std::string> list)
{
    return ScriptAnswer{std::move(list), std::nullopt};
}

// A manual clock for the script activator: the scheduled work waits until run.
struct SaManualClock {
    std::vector<std::chrono::milliseconds> pauses;
    std::deque<std::function<void()>> pending;
    ScriptActivator::Schedule schedule()
    {
        return [this](std::chrono::milliseconds pause, std::function<void()> work) {
            pauses.push_back(pause);
            pending.push_back(std::move(work));
        };
    }
    bool advance()
    {
        if (pending.empty())
            return false;
        auto work = std::move(pending.front());
        pending.pop_front();
        work();
        return true;
    }
};

struct SaOutcomes {
    std::vector<std::string> seen;
    AutoActivatable::Completion completion()
    {
        return [this](const Result<std::vector<std::string>>& result) {
            if (!isSuccess(result)) {
                seen.push_back("failure");
                return;
            }
            std::string names = "names:";
            for (const auto& name : std::get<0>(result))
                names += " " + name;
            seen.push_back(names);
        };
    }
};

} // namespace

TEST(ScriptActivator, RetriesTwentyTimesWithGrowingPausesThenFails)
{
    LogCapture log;
    SaManualClock clock;
    SaOutcomes outcomes;
    int attempts = 0;
    std::vector<std::string> argv;
    auto activator = std::make_shared<ScriptActivator>(
        ClientApp::InDesign, "/scripts/indesign-activator", "install", std::vector<std::string>{"glyphora"},
        [&](const std::filesystem::path& script, const std::optional<std::string>& handler,
            const std::vector<std::string>& params, ScriptRunning::Completion completion) {
            ++attempts;
            argv = ScriptRunner::arguments(script, handler, params);
            completion(failure("cannot run"));
        },
        clock.schedule());
    activator->start(RunningApp{}, outcomes.completion());
    EXPECT_EQ(attempts, 1); // the first attempt within start()
    while (clock.advance()) {
    }
    EXPECT_EQ(attempts, 21);
    EXPECT_EQ(argv, (std::vector<std::string>{"/scripts/indesign-activator", "install", "glyphora"}));
    ASSERT_EQ(clock.pauses.size(), 20u);
    EXPECT_EQ(clock.pauses.front(), 1000ms);
    EXPECT_EQ(clock.pauses[1], 1300ms);
    EXPECT_EQ(clock.pauses.back(), 6700ms);
    std::chrono::milliseconds total{0};
    for (auto pause : clock.pauses)
        total += pause;
    EXPECT_EQ(total, 77000ms);
    EXPECT_EQ(outcomes.seen, std::vector<std::string>{"failure"});
    const auto retries = log.linesStartingWith("Could not launch script activator, retrying in ");
    ASSERT_EQ(retries.size(), 20u);
    EXPECT_NE(retries.front().find("retrying in 1.0..., 20, InDesign"), std::string::npos) << retries.front();
    EXPECT_NE(retries.back().find("retrying in 6.7..., 1, InDesign"), std::string::npos) << retries.back();
    EXPECT_EQ(log.linesStartingWith("Failed installing script activator, InDesign").size(), 1u);
}

TEST(ScriptActivator, AnswersEndTheAttemptsAndStopInAPauseEndsThemSilently)
{
    struct Case {
        const char* name;
        Result<ScriptAnswer> answer;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"names", listAnswer({"A-Bold", "B"}), {"names: A-Bold B"}},
        {"empty list", listAnswer({}), {"names:"}},
        {"a single text", ScriptAnswer{{}, "done"}, {"failure"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaManualClock clock;
        SaOutcomes outcomes;
        auto activator = std::make_shared<ScriptActivator>(
            ClientApp::InCopy, "/s", "install", std::vector<std::string>{},
            [&](const std::filesystem::path&, const std::optional<std::string>&, const std::vector<std::string>&,
                ScriptRunning::Completion completion) { completion(c.answer); },
            clock.schedule());
        activator->start(RunningApp{}, outcomes.completion());
        EXPECT_TRUE(clock.pending.empty()); // never retried
        EXPECT_EQ(outcomes.seen, c.expected);
    }

    SaManualClock clock;
    SaOutcomes outcomes;
    int attempts = 0;
    auto activator = std::make_shared<ScriptActivator>(
        ClientApp::InCopy, "/s", "install", std::vector<std::string>{},
        [&](const std::filesystem::path&, const std::optional<std::string>&, const std::vector<std::string>&,
            ScriptRunning::Completion completion) {
            ++attempts;
            completion(failure("cannot run"));
        },
        clock.schedule());
    activator->start(RunningApp{}, outcomes.completion());
    activator->stop();
    while (clock.advance()) {
    }
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(outcomes.seen.empty());
}

TEST(PollingAutoActivator, APassRequestsEachNewFrontDocumentOnce)
{
    using State = PollingAutoActivator::State;
    struct Step {
        const char* name;
        Result<ScriptAnswer> documents;
        Result<ScriptAnswer> detected;
        bool succeeds;
        State after;
        std::vector<std::string> requested;
    };
    const auto fonts = listAnswer({"F-Bold"});
    const Step steps[] = {
        {"[A,B]", listAnswer({"A", "B"}), fonts, true, {{"A"}, "A"}, {"F-Bold"}},
        {"[A,B] again", listAnswer({"A", "B"}), fonts, true, {{"A"}, "A"}, {}},
        {"[B,A]", listAnswer({"B", "A"}), listAnswer({}), true, {{"A", "B"}, "B"}, {""}},
        {"[B]", listAnswer({"B"}), fonts, true, {{"B"}, "B"}, {}},
        {"_SKIP_", listAnswer({"_SKIP_"}), fonts, true, {{"B"}, "B"}, {}},
        {"a text detect answer fails", listAnswer({"C", "B"}), ScriptAnswer{{}, "odd"}, false, {{"B"}, "B"}, {}},
        {"a failed detect", listAnswer({"C", "B"}), failure("detect"), false, {{"B"}, "B"}, {}},
        {"failed documents", failure("docs"), fonts, false, {{"B"}, "B"}, {}},
        {"[]", listAnswer({}), fonts, true, {}, {}},
        {"[B] after []", listAnswer({"B"}), fonts, true, {{"B"}, "B"}, {"F-Bold"}},
        {"[_SKIP_, B]", listAnswer({"_SKIP_", "B"}), fonts, true, {{"B", "_SKIP_"}, "_SKIP_"}, {"F-Bold"}},
    };
    State state;
    std::vector<std::string> currents;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<std::string> requested;
        const auto result = PollingAutoActivator::check(
            state,
            [&](const std::string& current) {
                currents.push_back(current);
                return step.documents;
            },
            [&] { return step.detected; },
            [&](const std::vector<std::string>& names) {
                std::string joined;
                for (const auto& name : names)
                    joined += name;
                requested.push_back(joined);
            });
        EXPECT_EQ(isSuccess(result), step.succeeds);
        if (isSuccess(result))
            state = std::get<0>(result);
        EXPECT_EQ(state, step.after);
        EXPECT_EQ(requested, step.requested);
    }
    // The documents handler hears the current front document.
    EXPECT_EQ(currents.front(), "");
    EXPECT_EQ(currents[1], "A");
}

TEST(PollingAutoActivator, FailuresStretchThePauseAndPausingKeepsTheState)
{
    std::vector<int> pauses;
    auto pause = std::chrono::seconds(2);
    for (bool succeeded : {false, false, false, false, false, false, false, false, false, true, false})
        pauses.push_back(static_cast<int>((pause = PollingAutoActivator::nextPause(pause, succeeded)).count()));
    EXPECT_EQ(pauses, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 10, 2, 3}));

    // A running activator over a fake helper and a clock that never waits.
    class FrontDocuments final : public ScriptRunning {
    public:
        Result<ScriptAnswer> run(const std::filesystem::path&, const std::optional<std::string>& handler,
                                 const std::vector<std::string>& params) const override
        {
            if (handler == "getDocs" && params.size() == 2 && params[0] == "inkscape")
                return listAnswer({"A"});
            if (handler == "detect" && params == std::vector<std::string>{"inkscape"})
                return listAnswer({"F-Bold"});
            return failure("unexpected call");
        }
    };
    std::vector<std::string> requests;
    // Shared with the polling thread, which may take one more pause after the test.
    auto passCount = std::make_shared<std::atomic<int>>(0);
    auto& passes = *passCount;
    auto activator = std::make_shared<PollingAutoActivator>(
        ClientApp::Illustrator, "/s", std::make_shared<FrontDocuments>(),
        [&](const std::vector<std::string>& names, const std::string& app) {
            requests.push_back(app + " " + names.front());
        },
        [passCount](std::stop_token stop, std::chrono::seconds) {
            ++*passCount;
            std::this_thread::sleep_for(1ms);
            return !stop.stop_requested();
        });
    LogCapture log;
    activator->start(RunningApp{"inkscape"}, [](const Result<std::vector<std::string>>&) { FAIL(); });
    drainMainQueue([&] { return passes >= 3 && !requests.empty(); }, 10000ms);
    activator->setActive(false);
    EXPECT_FALSE(activator->isPolling());
    EXPECT_EQ(requests, std::vector<std::string>{"Illustrator F-Bold"});
    EXPECT_EQ(activator->state(), (PollingAutoActivator::State{{"A"}, "A"}));

    // Resumed, the document is not requested again; a second start is refused.
    activator->setActive(true);
    activator->setActive(true);
    EXPECT_EQ(log.linesStartingWith("Preventing concurrent poll").size(), 1u);
    const int before = passes;
    drainMainQueue([&] { return passes >= before + 3; }, 10000ms);
    EXPECT_EQ(requests.size(), 1u);
    activator->stop();
    EXPECT_EQ(activator->state(), PollingAutoActivator::State{});
}
