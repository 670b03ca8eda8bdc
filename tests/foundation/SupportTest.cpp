#include "foundation/Support.h"

#include "foundation/LogWrapper.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"

#include "LogFileCapture.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

using namespace glyphora;
namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::vector<std::string> linesOf(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A process start with the given preferences file (or none).
class ProgramLogger : public ::testing::Test {
protected:
    void start(const std::optional<std::string>& preferencesFile)
    {
        std::error_code ignored;
        fs::remove_all(fs::path(std::getenv("XDG_DATA_HOME")) / "glyphora" / "log", ignored);
        fs::remove(UserDefaults::standardFile(), ignored);
        if (preferencesFile)
            glyphora::testing::writeFile(UserDefaults::standardFile(), *preferencesFile);
        Support::resetLoggerForTesting();
        Preferences::resetSharedForTesting();
        Logger::resetForTesting();
    }
    void TearDown() override
    {
        Support::resetLoggerForTesting();
        Logger::resetForTesting();
    }
};

} // namespace

TEST_F(ProgramLogger, DebugPreferenceOffLogsFromInfo)
{
    start(std::nullopt);
    LogWrapper& logger = Support::logger();
    EXPECT_EQ(&logger, &Support::logger());
    EXPECT_EQ(logger.minimumSeverity(), LogWrapper::Severity::info);
    Logger::debug({"not kept"});
    Logger::info({"kept"});
    logger.flush();
    const auto lines = linesOf(*logger.currentLogFile());
    EXPECT_THAT(lines, Contains(HasSubstr("kept")));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("not kept"))));
}

TEST_F(ProgramLogger, DebugPreferenceOnLogsDebugEntriesAtOnce)
{
    start(R"({"debug": true})");
    LogWrapper& logger = Support::logger();
    EXPECT_EQ(logger.minimumSeverity(), LogWrapper::Severity::debug);
    Logger::debug({"kept"});
    // Synchronous: the line is there without a flush.
    EXPECT_THAT(linesOf(*logger.currentLogFile()), Contains(HasSubstr("kept")));
}

TEST_F(ProgramLogger, AnUnreadablePreferencesFileIsLoggedAsAWarning)
{
    start("{\"debug\": tru");
    LogWrapper& logger = Support::logger();
    EXPECT_EQ(logger.minimumSeverity(), LogWrapper::Severity::info);
    // A value of the wrong kind found later is logged too.
    Preferences::shared().storage()->set("previewSize", DefaultsValue::Array{});
    EXPECT_EQ(Preferences::shared().integer(Preferences::previewSize()), 44);
    logger.flush();
    const auto lines = linesOf(*logger.currentLogFile());
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("warning"), HasSubstr("Could not read the preferences file"),
                                      HasSubstr("preferences.json.unreadable-"))));
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("warning"), HasSubstr("\"previewSize\" holds a list"))));
}

// --- The open-file limit, in a child process each: a limit once lowered by
// a process without privileges cannot be raised again ---

namespace {

struct LimitCase {
    const char* name;
    rlim_t soft;
    std::optional<rlim_t> hard; // none: the hard limit the test runs with
    rlim_t expectedSoft;
    std::optional<std::string> logged; // the debug line, or none when nothing is logged
};

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

// Runs in the child: sets the limits, raises them to 2048, checks the result.
[[noreturn]] void raiseInChild(const LimitCase& c)
{
    rlimit limits{};
    if (::getrlimit(RLIMIT_NOFILE, &limits) != 0)
        fail("getrlimit failed");
    const rlim_t hard = c.hard.value_or(limits.rlim_max);
    limits.rlim_cur = c.soft;
    limits.rlim_max = hard;
    if (::setrlimit(RLIMIT_NOFILE, &limits) != 0)
        fail("cannot set the starting limits");

    glyphora::testing::LogCapture log;
    try {
        Support::raiseFileDescriptorLimit(2048);
    } catch (const std::exception& error) {
        fail(std::string("threw: ") + error.what());
    }
    if (::getrlimit(RLIMIT_NOFILE, &limits) != 0)
        fail("getrlimit failed afterwards");
    if (limits.rlim_cur != c.expectedSoft)
        fail("soft limit " + std::to_string(limits.rlim_cur));
    if (limits.rlim_max != hard)
        fail("the hard limit changed to " + std::to_string(limits.rlim_max));
    const auto lines = log.linesStartingWith("Set RLimit");
    if (c.logged ? (lines.size() != 1 || lines[0].find(*c.logged) != 0) : !lines.empty())
        fail("logged: " + (lines.empty() ? std::string("nothing") : lines[0]));
    std::exit(0);
}

} // namespace

TEST(FileDescriptorLimit, RaisesTheSoftLimitWithinTheHardLimitAndNeverLowersIt)
{
    rlimit limits{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limits), 0);
    const LimitCase cases[] = {
        {"256 becomes 2048", 256, std::nullopt, 2048, "Set RLimit, 2048, 256, =>, 2048"},
        {"10240 is kept, nothing logged", 10240, std::nullopt, 10240, std::nullopt},
        {"2048 already is enough", 2048, std::nullopt, 2048, std::nullopt},
        {"a hard limit of 1000 is as far as it goes", 256, 1000, 1000, "Set RLimit, 2048, 256, =>, 1000"},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (limits.rlim_max < std::max(c.soft, c.hard.value_or(2048))) {
            std::printf("skipped \"%s\": the hard limit is %llu\n", c.name,
                        static_cast<unsigned long long>(limits.rlim_max));
            continue;
        }
        EXPECT_EXIT(raiseInChild(c), ::testing::ExitedWithCode(0), "");
    }
}
