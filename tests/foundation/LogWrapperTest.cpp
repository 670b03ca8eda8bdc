#include "foundation/LogWrapper.h"

#include "foundation/Logger.h"
#include "base/support/BreadcrumbTrail.h"
#include "base/support/CrashReporter.h"
#include "base/support/Reporting.h"

#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>
#include <regex>
#include <thread>

using namespace glyphora;
using namespace std::chrono;
namespace fs = std::filesystem;
using glyphora::testing::makeTempDir;
using glyphora::testing::writeFile;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Severity = LogWrapper::Severity;

namespace {

struct FakeReporter : Reporting {
    struct Report {
        std::string message;
        nlohmann::json extra;
        ReportLevel level;
    };
    void report(const std::string& message, const nlohmann::json& extra, ReportLevel level) override
    {
        std::lock_guard lock(mutex);
        reports.push_back({message, extra, level});
    }
    std::mutex mutex;
    std::vector<Report> reports;
};

struct KeepingSink : EventSink {
    void send(const CrashEvent& event) override { events.push_back(event); }
    std::vector<CrashEvent> events;
};

// Noon of a local day, `offset` days from today.
system_clock::time_point localNoon(int offset)
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    parts.tm_hour = 12;
    parts.tm_min = parts.tm_sec = 0;
    parts.tm_mday += offset;
    parts.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&parts));
}

std::string logName(system_clock::time_point instant)
{
    const std::time_t seconds = system_clock::to_time_t(instant);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char name[64];
    std::strftime(name, sizeof name, "glyphora_%Y-%m-%d.log", &parts);
    return name;
}

std::vector<std::string> linesOf(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

class LogWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Logger::resetForTesting();
        BreadcrumbTrail::global().clear();
        CrashReporter::shared().setSink(nullptr);
        folder = makeTempDir("log");
    }
    void TearDown() override
    {
        Logger::resetForTesting();
        CrashReporter::shared().setSink(nullptr);
    }

    LogWrapper::Options options(Severity minimum, bool synchronous = true)
    {
        LogWrapper::Options o;
        o.minimumSeverity = minimum;
        o.synchronous = synchronous;
        o.logDirectory = folder;
        return o;
    }

    std::vector<std::string> breadcrumbs() const
    {
        std::vector<std::string> found;
        for (const auto& crumb : BreadcrumbTrail::global().snapshot())
            found.push_back(crumb.category + "/" + reportLevelName(crumb.level) + "/" + crumb.message);
        return found;
    }

    fs::path folder;
};

} // namespace

TEST_F(LogWrapperTest, DailyFileGoesToTheLogFolderOfApplicationSupport)
{
    LogWrapper logger(LogWrapper::Options{});
    const auto file = logger.currentLogFile();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->parent_path(), fs::path(std::getenv("XDG_DATA_HOME")) / "glyphora" / "log");
    EXPECT_EQ(file->filename(), logName(system_clock::now()));
    logger.info({"hello"});
    logger.flush();
    EXPECT_THAT(linesOf(*file), ElementsAre(HasSubstr("hello")));
}

TEST_F(LogWrapperTest, LinesShowTimeSeverityThreadMessageAndCallSite)
{
    LogWrapper logger(options(Severity::debug));
    const int line = __LINE__ + 1;
    logger.debug({"d"});
    logger.info({"i", 2});
    logger.warning({"w"});
    logger.error({"x", 3, std::nullopt});

    const std::regex format(
        R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}) (.{7}) \[([0-9a-f]+)\] (.*) \((\S+):(\d+)( in .+)?\)$)");
    const auto lines = linesOf(*logger.currentLogFile());
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"debug  ", "d"}, {"info   ", "i, 2"}, {"warning", "w"}, {"error  ", "x, 3, Nil {}"}};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, format));
        EXPECT_EQ(match[2], expected[i].first);
        EXPECT_EQ(match[4], expected[i].second);
        EXPECT_EQ(match[5], "LogWrapperTest.cpp");
        EXPECT_EQ(std::stoi(match[6]), line + int(i));
        // Only errors carry the calling function.
        EXPECT_EQ(match[7].matched, i == 3);
    }
    EXPECT_THAT(lines[3], HasSubstr("TestBody"));
}

TEST_F(LogWrapperTest, DebugEntriesAreDroppedAtTheInfoSeverity)
{
    {
        LogWrapper logger(options(Severity::info));
        EXPECT_FALSE(logger.hasChannel(Severity::debug));
        logger.debug({"hidden debug"});
        Logger::debug({"hidden facade debug"});
        Logger::verbose({"hidden verbose"});
        logger.info({"shown"});
    }
    const auto lines = linesOf(folder / logName(system_clock::now()));
    EXPECT_THAT(lines, ElementsAre(HasSubstr("shown")));
}

TEST_F(LogWrapperTest, TheDebugSeverityKeepsDebugButNeverVerboseEntries)
{
    LogWrapper logger(options(Severity::debug));
    Logger::debug({"facade debug"});
    Logger::verbose({"facade verbose"});
    logger.flush();
    EXPECT_THAT(linesOf(*logger.currentLogFile()), ElementsAre(HasSubstr("facade debug")));
}

TEST_F(LogWrapperTest, AsynchronousEntriesAreAllWrittenByFlush)
{
    LogWrapper logger(options(Severity::info, false));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < 250; ++i)
                logger.info({"thread", t, "entry", i});
        });
    for (auto& thread : threads)
        thread.join();
    logger.flush();
    const auto lines = linesOf(*logger.currentLogFile());
    EXPECT_EQ(lines.size(), 1000u);
    EXPECT_THAT(lines, Contains(HasSubstr("thread, 3, entry, 249")));
}

TEST_F(LogWrapperTest, QueuedEntriesAreWrittenWhenTheLoggerGoes)
{
    fs::path file;
    {
        LogWrapper logger(options(Severity::info, false));
        file = *logger.currentLogFile();
        for (int i = 0; i < 100; ++i)
            logger.warning({"queued", i});
    }
    EXPECT_EQ(linesOf(file).size(), 100u);
}

TEST_F(LogWrapperTest, OldFilesArePrunedAtStartAndAtEachNewDay)
{
    for (int offset : {-1, -2, -5})
        writeFile(folder / logName(localNoon(offset)), "old\n");
    writeFile(folder / "notes.txt", "not a log");
    writeFile(folder / "glyphora_2020-13-45.log", "not a date");

    auto now = localNoon(0);
    std::mutex clockMutex;
    auto options = this->options(Severity::info);
    options.clock = [&] {
        std::lock_guard lock(clockMutex);
        return now;
    };
    LogWrapper logger(options);
    EXPECT_EQ(names(folder), (std::vector<std::string>{"glyphora_2020-13-45.log", logName(localNoon(-1)),
                                                       logName(localNoon(0)), "notes.txt"}));

    logger.info({"today"});
    {
        std::lock_guard lock(clockMutex);
        now = localNoon(1);
    }
    EXPECT_EQ(logger.currentLogFile()->filename(), logName(localNoon(1)));
    logger.info({"tomorrow"});
    EXPECT_EQ(names(folder), (std::vector<std::string>{"glyphora_2020-13-45.log", logName(localNoon(0)),
                                                       logName(localNoon(1)), "notes.txt"}));
    EXPECT_THAT(linesOf(folder / logName(localNoon(0))), ElementsAre(HasSubstr("today")));
    EXPECT_THAT(linesOf(folder / logName(localNoon(1))), ElementsAre(HasSubstr("tomorrow")));
}

TEST_F(LogWrapperTest, WithoutALogFolderItLogsNowhereAndSaysSo)
{
    writeFile(folder / "blocker", "a file where the folder should be");
    auto options = this->options(Severity::debug);
    options.logDirectory = folder / "blocker" / "log";
    ::testing::internal::CaptureStderr();
    LogWrapper logger(options);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("Could not create log dir: "));
    EXPECT_FALSE(logger.currentLogFile().has_value());
    logger.error({"goes nowhere"});
    logger.flush();
}

TEST_F(LogWrapperTest, ErrorsAreReportedWithTheirExtras)
{
    LogWrapper logger(options(Severity::info));
    auto reporter = std::make_shared<FakeReporter>();
    logger.setReporter(reporter);
    const int line = __LINE__ + 1;
    logger.error({"x", 3, std::nullopt});

    ASSERT_EQ(reporter->reports.size(), 1u);
    const auto& report = reporter->reports[0];
    EXPECT_EQ(report.message, "x");
    EXPECT_EQ(report.level, ReportLevel::error);
    EXPECT_EQ(report.extra["info"], nlohmann::json::array({"x", "3", "Nil"}));
    EXPECT_EQ(report.extra["file"], "LogWrapperTest.cpp");
    EXPECT_THAT(report.extra["function"].get<std::string>(), HasSubstr("TestBody"));
    EXPECT_EQ(report.extra["line"], line);
    EXPECT_EQ(report.extra["context"], "");
    EXPECT_THAT(linesOf(*logger.currentLogFile()), ElementsAre(HasSubstr("x, 3, Nil {}")));
}

TEST_F(LogWrapperTest, ReportsNameTheFileWithoutItsFolders)
{
    LogWrapper logger(options(Severity::info));
    auto reporter = std::make_shared<FakeReporter>();
    logger.setReporter(reporter);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"src/storage/Store.cpp", "Store.cpp"}, {"Store.cpp", "Store.cpp"}, {"src/storage/", "storage"},
        {"", "unknown"}, {"/", "unknown"}};
    for (const auto& [file, expected] : cases)
        logger.report({"m"}, Severity::warning, false, file, "f", 1);
    ASSERT_EQ(reporter->reports.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(reporter->reports[i].extra["file"], cases[i].second);
        EXPECT_EQ(reporter->reports[i].level, ReportLevel::warning);
    }
    logger.report({}, Severity::debug, false, "a", "f", 1);
    EXPECT_EQ(reporter->reports.back().message, "Nil");
    EXPECT_EQ(reporter->reports.back().level, ReportLevel::debug);
}

TEST_F(LogWrapperTest, ReportsAsErrorGoToTheCrashReportersErrorCapture)
{
    auto sink = std::make_shared<KeepingSink>();
    CrashReporter::shared().setSink(sink);
    LogWrapper logger(options(Severity::info));
    auto reporter = std::make_shared<FakeReporter>();
    logger.setReporter(reporter);
    logger.report({"Could not save backup", "disk full"}, Severity::error, true);

    EXPECT_TRUE(reporter->reports.empty());
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].kind, CrashEvent::Kind::error);
    EXPECT_EQ(sink->events[0].message, "Could not save backup");
    EXPECT_EQ(sink->events[0].extras["info"], nlohmann::json::array({"Could not save backup", "disk full"}));
}

TEST_F(LogWrapperTest, AReportableErrorIsRecordedAsAnErrorAndStillLogged)
{
    auto sink = std::make_shared<KeepingSink>();
    CrashReporter::shared().setSink(sink);
    LogWrapper logger(options(Severity::info));
    auto reporter = std::make_shared<FakeReporter>();
    logger.setReporter(reporter);
    const int line = __LINE__ + 1;
    logger.error({"Loading invalidated managed font", 7}, true);
    logger.error({"Plain error"}, false);

    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].kind, CrashEvent::Kind::error);
    EXPECT_EQ(sink->events[0].message, "Loading invalidated managed font");
    EXPECT_EQ(sink->events[0].extras["info"], nlohmann::json::array({"Loading invalidated managed font", "7"}));
    EXPECT_EQ(sink->events[0].extras["line"], line);
    EXPECT_THAT(sink->events[0].extras["function"].get<std::string>(), HasSubstr("TestBody"));
    // The plain one is an event of the reporter, the reportable one is not.
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].message, "Plain error");
    EXPECT_THAT(linesOf(*logger.currentLogFile()),
                ElementsAre(HasSubstr("Loading invalidated managed font, 7 {}"), HasSubstr("Plain error {}")));
    EXPECT_THAT(breadcrumbs(), ElementsAre("log/error/Loading invalidated managed font, 7", "log/error/Plain error"));
}

TEST_F(LogWrapperTest, BreadcrumbsAndReportsOnlyWhileAReporterIsSet)
{
    LogWrapper logger(options(Severity::debug));
    logger.info({"before"});
    logger.error({"before error"});
    EXPECT_TRUE(breadcrumbs().empty());

    auto reporter = std::make_shared<FakeReporter>();
    logger.setReporter(reporter);
    logger.debug({"d"});
    logger.info({"i", 1});
    logger.warning({"w"});
    logger.error({"e"});
    EXPECT_THAT(breadcrumbs(), ElementsAre("log/info/i, 1", "log/warning/w", "log/error/e"));
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].message, "e");
}

TEST_F(LogWrapperTest, WhatLeavesTheMachineNamesTheHomeFolderTilde)
{
    auto sink = std::make_shared<KeepingSink>();
    CrashReporter::shared().setSink(sink);
    LogWrapper logger(options(Severity::debug));
    auto reporter = std::make_shared<FakeReporter>();
    logger.setReporter(reporter);
    const fs::path home = std::getenv("HOME");
    const fs::path font = home / "Fonts/Serif.otf";

    logger.info({"Renewed bookmarks", 1, std::vector<fs::path>{font}});
    logger.error({"BM missing, could not renew/create", "unexpected", font});
    logger.report({font.string() + " - gone"}, Severity::error, true);

    const std::string shown = "~/Fonts/Serif.otf";
    EXPECT_THAT(breadcrumbs(), Contains("log/info/Renewed bookmarks, 1, [" + shown + "]"));
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].extra["info"],
              nlohmann::json::array({"BM missing, could not renew/create", "unexpected", shown}));
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].message, shown + " - gone");
    for (const auto& crumb : sink->events[0].breadcrumbs)
        EXPECT_THAT(crumb.message, Not(HasSubstr(home.string())));

    // The local log keeps the full paths.
    const auto lines = linesOf(*logger.currentLogFile());
    EXPECT_THAT(lines, Contains(HasSubstr("BM missing, could not renew/create, unexpected, " + font.string())));
    EXPECT_THAT(lines, Contains(HasSubstr("Renewed bookmarks, 1, [" + font.string() + "]")));
}

TEST_F(LogWrapperTest, InstallsTheFacadesHooks)
{
    auto logger = std::make_unique<LogWrapper>(options(Severity::debug));
    auto reporter = std::make_shared<FakeReporter>();
    logger->setReporter(reporter);
    Logger::warning({"from the store"}, "Storage/FontMigrator", "applier(data:)", 7);
    Logger::error({"store error"}, "Storage/FontMigrator", "applier(data:)", 8);
    const auto lines = linesOf(*logger->currentLogFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], AllOf(HasSubstr("warning"), HasSubstr("from the store (FontMigrator:7)")));
    EXPECT_THAT(lines[1], HasSubstr("store error {} (FontMigrator:8 in applier(data:))"));
    ASSERT_EQ(reporter->reports.size(), 1u);

    // Once the logger is gone the frozen hooks do nothing.
    logger.reset();
    Logger::error({"after"});
    EXPECT_EQ(reporter->reports.size(), 1u);
}

TEST_F(LogWrapperTest, LineBreaksInAMessageStayInOneLine)
{
    LogWrapper logger(options(Severity::info));
    logger.warning({"first\nsecond"});
    EXPECT_THAT(linesOf(*logger.currentLogFile()), ElementsAre(HasSubstr("first\\nsecond")));
}

TEST_F(LogWrapperTest, ErrorThrottleReportsAKeyAtMostOncePerInterval)
{
    LogWrapper logger(options(Severity::info));
    auto reporter = std::make_shared<FakeReporter>();
    logger.setReporter(reporter);
    const auto start = system_clock::time_point(seconds(1'700'000'000));
    auto now = start;
    LogWrapper::ErrorThrottle throttle(5, logger, [&] { return now; });

    struct Step {
        double at;
        const char* key;
        bool reportable;
        bool reported;
    };
    const std::vector<Step> steps = {
        {0, "remote", true, true},     {3, "remote", true, false},  {5, "remote", true, false},
        {5.001, "remote", true, true}, {5.5, "download", true, true}, {6, "download", true, false},
        {20, "remote", false, false},  {20.5, "remote", true, true},
    };
    size_t reports = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        now = start + duration_cast<system_clock::duration>(duration<double>(step.at));
        throttle.report(step.key, {"503", std::nullopt}, step.reportable);
        if (step.reported)
            ++reports;
        ASSERT_EQ(reporter->reports.size(), reports);
    }
    EXPECT_EQ(reporter->reports[0].message, "remote");
    EXPECT_EQ(reporter->reports[0].extra["info"], nlohmann::json::array({"remote", "[503, Nil]"}));

    // Every call is written and leaves a breadcrumb, reported or not.
    const auto lines = linesOf(*logger.currentLogFile());
    ASSERT_EQ(lines.size(), steps.size());
    EXPECT_THAT(lines[1], HasSubstr("remote, [503, Nil] {}"));
    EXPECT_EQ(breadcrumbs().size(), steps.size());
    EXPECT_THAT(lines[1], Not(HasSubstr("LogWrapperTest.cpp")));
}
