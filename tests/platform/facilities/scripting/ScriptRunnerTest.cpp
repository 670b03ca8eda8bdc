#include "platform/facilities/scripting/ScriptRunner.h"

#include "TestEnvironment.h"
#include "base/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

fs::path writeHelper(const fs::path& folder, const std::string& name, const std::string& body)
{
    const auto path = folder / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// The kind and number of a failed run, or "ok".
std::string outcomeOf(const Result<ScriptAnswer>& outcome, ScriptAnswer* answer = nullptr)
{
    if (isSuccess(outcome)) {
        if (answer)
            *answer = std::get<0>(outcome);
        return "ok";
    }
    try {
        std::rethrow_exception(std::get<1>(outcome));
    } catch (const ScriptError& error) {
        const char* kinds[] = {"couldNotLoad", "couldNotRun", "missingEvent"};
        std::string text = kinds[static_cast<int>(error.kind())];
        if (error.number())
            text += " " + std::to_string(*error.number());
        return text;
    }
}

} // namespace

TEST(ScriptRunner, ArgumentsKeepTheHandlerAndParametersInOrder)
{
    using Args = std::vector<std::string>;
    EXPECT_EQ(ScriptRunner::arguments("/s/h", "getDocs", {}), (Args{"/s/h", "getDocs"}));
    EXPECT_EQ(ScriptRunner::arguments("/s/h", "switchInDesign", {"a b", "$(rm)", "c"}),
              (Args{"/s/h", "switchInDesign", "a b", "$(rm)", "c"}));
    EXPECT_EQ(ScriptRunner::arguments("/s/h", std::nullopt, {"ignored"}), (Args{"/s/h"}));
}

TEST(ScriptRunner, RealHelpersGiveEachOutcome)
{
    const auto folder = glyphora::testing::makeTempDir("helpers");
    const ScriptRunner runner(std::chrono::milliseconds(1500));
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::string> handler;
        std::vector<std::string> params;
        std::string expected;
        ScriptAnswer answer;
    };
    const std::string bigAnswer = "head -c 2000000 /dev/zero | tr '\\\\0' a";
    const Case cases[] = {
        // The arguments arrive as they are, one each, shell characters included.
        {"echo", "printf '['; sep=''; for a in \"$@\"; do printf '%s\"%s\"' \"$sep\" \"$a\"; sep=,; done; printf ']'",
         "detect", {"a b", "$(x)"}, "ok", {{"detect", "a b", "$(x)"}, std::nullopt}},
        {"mixed items", "echo '[\"A\", 1, null, \"B\"]'", "detect", {}, "ok", {{"A", "B"}, std::nullopt}},
        {"one text", "echo '\"hello\"'", "install", {}, "ok", {{}, "hello"}},
        {"empty list", "echo '[]'", "getDocs", {}, "ok", {}},
        {"environment", "printf '[\"%s\"]' \"${GLYPHORA_SECRET:-none}\"", "x", {}, "ok", {{"none"}, std::nullopt}},
        {"no answer", "exit 0", "detect", {}, "missingEvent", {}},
        {"fails", "echo oops >&2; exit 1", "detect", {}, "couldNotRun", {}},
        {"not running", "exit 3", "detect", {}, "couldNotRun -600", {}},
        {"not JSON", "echo 'not json'", "detect", {}, "couldNotRun", {}},
        {"an object", "echo '{}'", "detect", {}, "couldNotRun", {}},
        {"too slow", "sleep 5", "detect", {}, "couldNotRun -1712", {}},
        {"too long", bigAnswer, "detect", {}, "couldNotRun", {}},
    };
    ::setenv("GLYPHORA_SECRET", "leaked", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto helper = writeHelper(folder, "helper", c.body);
        ScriptAnswer answer;
        EXPECT_EQ(outcomeOf(runner.run(helper, c.handler, c.params), &answer), c.expected);
        if (c.expected == "ok") {
            EXPECT_EQ(answer, c.answer);
        }
    }
    ::unsetenv("GLYPHORA_SECRET");
    EXPECT_EQ(outcomeOf(runner.run(folder / "missing", "detect", {})), "couldNotLoad");
    std::ofstream(folder / "plain") << "not executable";
    EXPECT_EQ(outcomeOf(runner.run(folder / "plain", "detect", {})), "couldNotLoad");
}

TEST(ScriptRunner, AnOutcomeReachesTheMainQueue)
{
    const auto folder = glyphora::testing::makeTempDir("helpers");
    const auto helper = writeHelper(folder, "helper", "echo '[\"A\"]'");
    std::optional<std::string> outcome;
    bool onMain = false;
    runScript(std::make_shared<ScriptRunner>(), helper, "detect", {}, [&](const Result<ScriptAnswer>& result) {
        onMain = isMainThread();
        outcome = outcomeOf(result);
    });
    drainMainQueue([&] { return outcome.has_value(); }, std::chrono::milliseconds(10000));
    EXPECT_EQ(outcome, "ok");
    EXPECT_TRUE(onMain);
}
