#include "foundation/Support.h"

#include "foundation/LogWrapper.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"

#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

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
