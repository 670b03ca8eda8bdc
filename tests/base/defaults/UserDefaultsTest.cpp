#include "base/defaults/UserDefaults.h"

#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <functional>
#include <thread>

using namespace glyphora;
using namespace std::chrono;
namespace fs = std::filesystem;
using glyphora::testing::makeTempDir;
using glyphora::testing::readFile;
using glyphora::testing::writeFile;
using ::testing::HasSubstr;

namespace {

// The files set aside or copied beside `file`.
std::vector<fs::path> unreadableCopies(const fs::path& file)
{
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(file.filename().string() + ".unreadable-"))
            copies.push_back(entry.path());
    return copies;
}

struct Collector {
    std::vector<std::string> problems;
    UserDefaults::ProblemHandler handler()
    {
        return [this](const std::string& message) { problems.push_back(message); };
    }
};

DefaultsValue::Date someDate() { return DefaultsValue::Date(seconds(1'700'000'000) + milliseconds(250)); }

} // namespace

TEST(UserDefaults, EveryKindOfValueSurvivesARestart)
{
    const fs::path file = makeTempDir("defaults") / "preferences.json";
    const std::vector<std::pair<std::string, DefaultsValue>> cases = {
        {"yes", true},
        {"no", false},
        {"count", 42},
        {"negative", -1},
        {"largest", std::numeric_limits<std::int64_t>::max()},
        {"wholeReal", 160.0},
        {"real", 0.5},
        {"text", "Ünïcode ✓ \"quoted\""},
        {"emptyText", ""},
        {"bytes", DefaultsValue::Data{0, 1, 2, 250, 255}},
        {"noBytes", DefaultsValue::Data{}},
        {"date", someDate()},
        {"list", DefaultsValue::Array{"a", 1, false}},
        {"map", DefaultsValue::Dictionary{{"x", "1"}, {"y", DefaultsValue::Array{}}}},
        // A map that looks like a tagged value must come back as a map.
        {"lookalike", DefaultsValue::Dictionary{{"$data", "AAEC"}}},
        {"lookalikeDate", DefaultsValue::Dictionary{{"$date", 5}}},
    };
    {
        UserDefaults defaults(file);
        for (const auto& [key, value] : cases)
            defaults.set(key, value);
    }
    UserDefaults reopened(file);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        const auto stored = reopened.object(key);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->kind(), value.kind());
        EXPECT_TRUE(*stored == value);
    }
}

TEST(UserDefaults, FileIsTaggedJsonWithNothingLeftBehind)
{
    const fs::path folder = makeTempDir("defaults");
    const fs::path file = folder / "preferences.json";
    UserDefaults defaults(file);
    defaults.set("bytes", DefaultsValue::Data{0, 1, 2});
    defaults.set("date", DefaultsValue::Date(seconds(86400)));
    defaults.set("size", 160.0);

    const auto json = nlohmann::json::parse(readFile(file));
    EXPECT_EQ(json["bytes"], nlohmann::json({{"$data", "AAEC"}}));
    EXPECT_EQ(json["date"], nlohmann::json({{"$date", 86400.0}}));
    EXPECT_TRUE(json["size"].is_number_float());

    // Only the file itself: no temporary files from the atomic writes.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u); // it may hold the user's name and e-mail
}

TEST(UserDefaults, RegisteredDefaultsAnswerUntilAValueIsStoredAndAreNeverWritten)
{
    const fs::path file = makeTempDir("defaults") / "preferences.json";
    UserDefaults defaults(file);
    defaults.registerDefaults({{"size", 44}, {"theme", "system"}});
    EXPECT_TRUE(*defaults.object("size") == DefaultsValue(44));
    EXPECT_FALSE(defaults.object("unknown").has_value());

    defaults.set("size", 60);
    EXPECT_TRUE(*defaults.object("size") == DefaultsValue(60));
    EXPECT_EQ(nlohmann::json::parse(readFile(file)), nlohmann::json({{"size", 60}}));

    defaults.remove("size");
    EXPECT_TRUE(*defaults.object("size") == DefaultsValue(44));
    EXPECT_EQ(nlohmann::json::parse(readFile(file)), nlohmann::json::object());
}

TEST(UserDefaults, WritesFromManyThreadsAllReachTheFile)
{
    const fs::path file = makeTempDir("defaults") / "preferences.json";
    {
        UserDefaults defaults(file);
        std::vector<std::thread> writers;
        for (int t = 0; t < 8; ++t)
            writers.emplace_back([&defaults, t] {
                for (int i = 0; i < 25; ++i)
                    defaults.set("k" + std::to_string(t) + "-" + std::to_string(i), i);
            });
        for (auto& writer : writers)
            writer.join();
    }
    UserDefaults reopened(file);
    for (int t = 0; t < 8; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_TRUE(reopened.object("k" + std::to_string(t) + "-" + std::to_string(i)) == DefaultsValue(i));
}

struct BadFileCase {
    const char* name;
    std::string contents;
    const char* reason;
    friend void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadablePreferencesFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(UnreadablePreferencesFile, StartsFromDefaultsAndKeepsTheFileAside)
{
    const fs::path file = makeTempDir("defaults") / "preferences.json";
    writeFile(file, GetParam().contents);

    UserDefaults defaults(file);
    defaults.registerDefaults({{"previewSize", 44}});
    EXPECT_TRUE(*defaults.object("previewSize") == DefaultsValue(44));

    // The user's file is beside the new one, byte for byte.
    const auto copies = unreadableCopies(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(copies[0]), GetParam().contents);
    EXPECT_FALSE(fs::exists(file));

    Collector collector;
    defaults.setProblemHandler(collector.handler());
    ASSERT_EQ(collector.problems.size(), 1u);
    EXPECT_THAT(collector.problems[0], HasSubstr(GetParam().reason));
    EXPECT_THAT(collector.problems[0], HasSubstr(copies[0].string()));

    // A later write makes a new file and leaves the kept one alone.
    defaults.set("previewSize", 60);
    EXPECT_EQ(nlohmann::json::parse(readFile(file)), nlohmann::json({{"previewSize", 60}}));
    EXPECT_EQ(readFile(copies[0]), GetParam().contents);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadablePreferencesFile,
    ::testing::Values(BadFileCase{"truncated", "{\"previewSize\": 60, \"debug\": tr", "not valid JSON"},
                      BadFileCase{"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not valid JSON"},
                      BadFileCase{"emptyFile", "", "not valid JSON"},
                      BadFileCase{"list", "[1, 2, 3]", "does not hold a JSON object"},
                      BadFileCase{"text", "\"previewSize\"", "does not hold a JSON object"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file over the bound is never read, a FIFO never waited on: each is set
// aside whole, the defaults answer, and the start is told once.
TEST(UserDefaults, AFileOverTheBoundOrNoFileAtAllIsSetAsideAndToldOnce)
{
    constexpr std::uintmax_t bound = 64;
    const std::string inBound = R"({"previewSize": 60})";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"one byte over the bound",
         [&](const fs::path& file) { writeFile(file, inBound + std::string(bound + 1 - inBound.size(), ' ')); },
         "larger than 64 bytes"},
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "not a regular file"},
        {"malformed", [](const fs::path& file) { writeFile(file, R"({"previewSize": 6)"); }, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = makeTempDir("defaults") / "preferences.json";
        c.make(file);
        const auto kind = fs::symlink_status(file).type();

        UserDefaults defaults(file, bound);
        defaults.registerDefaults({{"previewSize", 44}});
        EXPECT_TRUE(*defaults.object("previewSize") == DefaultsValue(44));

        const auto setAside = defaults.takeSetAside();
        ASSERT_TRUE(setAside.has_value());
        EXPECT_EQ(setAside->file, file);
        EXPECT_THAT(setAside->reason, HasSubstr(c.reason));
        ASSERT_TRUE(setAside->keptAs.has_value());
        EXPECT_EQ(unreadableCopies(file), std::vector<fs::path>{*setAside->keptAs});
        EXPECT_EQ(fs::symlink_status(*setAside->keptAs).type(), kind);
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        EXPECT_FALSE(defaults.takeSetAside().has_value());

        Collector collector;
        defaults.setProblemHandler(collector.handler());
        ASSERT_EQ(collector.problems.size(), 1u);
        EXPECT_THAT(collector.problems[0], HasSubstr(c.reason));
    }
}

TEST(UserDefaults, AFileWithinTheBoundIsReadAndNothingIsSetAside)
{
    const std::string contents = R"({"previewSize": 60, "debug": true})";
    const fs::path file = makeTempDir("defaults") / "preferences.json";
    writeFile(file, contents);

    UserDefaults defaults(file, contents.size());
    EXPECT_TRUE(*defaults.object("previewSize") == DefaultsValue(60));
    EXPECT_TRUE(*defaults.object("debug") == DefaultsValue(true));
    EXPECT_FALSE(defaults.takeSetAside().has_value());
    EXPECT_TRUE(unreadableCopies(file).empty());
    EXPECT_EQ(readFile(file), contents);
}

TEST(UserDefaults, AnUndecodableEntryKeepsTheOthersAndACopyOfTheFile)
{
    const fs::path file = makeTempDir("defaults") / "preferences.json";
    const std::string original =
        R"({"previewSize": 60, "displayForeground": {"$data": "not base64!"}, "nothing": null})";
    writeFile(file, original);

    UserDefaults defaults(file);
    EXPECT_TRUE(*defaults.object("previewSize") == DefaultsValue(60));
    EXPECT_FALSE(defaults.object("displayForeground").has_value());
    EXPECT_FALSE(defaults.object("nothing").has_value());

    // Rewriting the file drops the bad entries, but the copy has them.
    defaults.set("previewSize", 61);
    const auto copies = unreadableCopies(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(copies[0]), original);

    Collector collector;
    defaults.setProblemHandler(collector.handler());
    ASSERT_EQ(collector.problems.size(), 2u);
    EXPECT_THAT(collector.problems[0] + collector.problems[1], HasSubstr("\"displayForeground\""));
    EXPECT_THAT(collector.problems[0] + collector.problems[1], HasSubstr("\"nothing\""));
}

TEST(UserDefaults, AValueOfTheWrongKindIsReportedOnceAndTheFileCopiedOnce)
{
    const fs::path file = makeTempDir("defaults") / "preferences.json";
    const std::string original = R"({"debug": [1, 2], "hiddenTags": 7})";
    writeFile(file, original);
    UserDefaults defaults(file);
    Collector collector;
    defaults.setProblemHandler(collector.handler());
    EXPECT_TRUE(collector.problems.empty()); // the file itself is fine

    defaults.reportUnreadable("debug", "holds a list");
    defaults.reportUnreadable("debug", "holds a list");
    defaults.reportUnreadable("hiddenTags", "holds an integer");
    ASSERT_EQ(collector.problems.size(), 2u);
    EXPECT_THAT(collector.problems[0], HasSubstr("\"debug\" holds a list"));
    const auto copies = unreadableCopies(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(copies[0]), original);
    EXPECT_THAT(collector.problems[1], HasSubstr(copies[0].string()));
}

TEST(UserDefaults, AFailedSaveIsReportedAndTheValueStaysReadable)
{
    const fs::path folder = makeTempDir("defaults");
    writeFile(folder / "blocker", "a file where the folder should be");
    UserDefaults defaults(folder / "blocker" / "preferences.json");
    Collector collector;
    defaults.setProblemHandler(collector.handler());

    defaults.set("previewSize", 60);
    EXPECT_TRUE(*defaults.object("previewSize") == DefaultsValue(60));
    ASSERT_EQ(collector.problems.size(), 1u);
    EXPECT_THAT(collector.problems[0], HasSubstr("Could not save the preferences"));
}

TEST(UserDefaults, StandardDomainLivesInTheConfigFolderAndResetKeepsRegistrations)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(configHome, nullptr);
    EXPECT_EQ(UserDefaults::standardFile(), fs::path(configHome) / "glyphora" / "preferences.json");

    UserDefaults::standard()->registerDefaults({{"registeredHere", 1}});
    UserDefaults::standard()->set("storedHere", 2);
    UserDefaults::resetStandardForTesting();
    EXPECT_TRUE(UserDefaults::standard()->object("registeredHere") == DefaultsValue(1));
    EXPECT_TRUE(UserDefaults::standard()->object("storedHere") == DefaultsValue(2));
}
