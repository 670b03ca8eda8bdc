#include "foundation/Logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace glyphora;

namespace {

struct Call {
    std::string level;
    std::vector<std::string> items;
    std::string file;
    std::string function;
    std::int64_t line;
};

class LoggerFacade : public ::testing::Test {
protected:
    void SetUp() override { Logger::resetForTesting(); }
    void TearDown() override { Logger::resetForTesting(); }

    Logger::Hook recorder(const std::string& level)
    {
        return [this, level](const LogItems& items, std::string_view file, std::string_view function,
                             std::int64_t line) {
            Call call{level, {}, std::string(file), std::string(function), line};
            for (const auto& item : items)
                call.items.push_back(item.description());
            calls.push_back(call);
        };
    }
    void recordEveryLevel()
    {
        Logger::setDefault(recorder("error"), recorder("warning"), recorder("info"), recorder("debug"),
                           recorder("verbose"));
    }

    std::vector<Call> calls;
};

} // namespace

TEST_F(LoggerFacade, WithoutConfigurationEveryLevelWritesAListToStandardOutput)
{
    ::testing::internal::CaptureStdout();
    Logger::warning({"Could not read", 3, std::nullopt});
    Logger::error({"second"});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[Could not read, 3, Nil]\n[second]\n");
}

TEST_F(LoggerFacade, AMissingHookSilencesItsLevel)
{
    Logger::setDefault(recorder("error"), nullptr, nullptr, nullptr, nullptr);
    ::testing::internal::CaptureStdout();
    Logger::warning({"w"});
    Logger::info({"i"});
    Logger::debug({"d"});
    Logger::debug("d2");
    Logger::verbose({"v"});
    Logger::error({"e"});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].items, std::vector<std::string>{"e"});
}

TEST_F(LoggerFacade, TheHooksAreFrozenAtTheFirstLoggingCall)
{
    recordEveryLevel();
    Logger::info({"first"});
    Logger::setDefault(nullptr, nullptr, nullptr, nullptr, nullptr);
    Logger::info({"second"});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].items, std::vector<std::string>{"second"});
}

TEST_F(LoggerFacade, EachLevelPassesItsArguments)
{
    recordEveryLevel();
    const int line = __LINE__ + 1;
    Logger::error({"e", 1});
    Logger::warning({"w"});
    Logger::info({"i"});
    Logger::verbose({"v"});
    Logger::debug({"d", true});
    Logger::debug("message");
    int computed = 0;
    Logger::debug("with value", [&] { return ++computed; });
    Logger::error({"explicit"}, "Storage/FontMigrator", "applier(data:)", 12);
    Logger::warning({"explicit"}, "Storage/FontMigrator", "applier(data:)", 13);

    const std::string function = __func__;
    struct Expected {
        const char* level;
        std::vector<std::string> items;
        bool hasFunction;
    };
    const std::vector<Expected> expected = {
        {"error", {"e", "1"}, true},         {"warning", {"w"}, false},
        {"info", {"i"}, false},              {"verbose", {"v"}, false},
        {"debug", {"d", "true"}, false},     {"debug", {"message"}, true},
        {"debug", {"with value", "1"}, true},
    };
    ASSERT_EQ(calls.size(), expected.size() + 2);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].level, expected[i].level);
        EXPECT_EQ(calls[i].items, expected[i].items);
        EXPECT_EQ(std::filesystem::path(calls[i].file).filename(), "LoggerTest.cpp");
        EXPECT_EQ(calls[i].line, line + std::int64_t(i) + (i == 6 ? 1 : 0));
        if (expected[i].hasFunction)
            EXPECT_THAT(calls[i].function, ::testing::HasSubstr("TestBody"));
        else
            EXPECT_EQ(calls[i].function, "");
    }
    EXPECT_EQ(calls[7].file, "Storage/FontMigrator");
    EXPECT_EQ(calls[7].function, "applier(data:)");
    EXPECT_EQ(calls[7].line, 12);
    EXPECT_EQ(calls[8].function, ""); // warnings drop the function name
}

TEST_F(LoggerFacade, TheDebugValueIsComputedOnlyWhenTheLevelHasAHook)
{
    Logger::setDefault(recorder("error"), nullptr, nullptr, nullptr, nullptr);
    int computed = 0;
    Logger::debug("costly", [&] { return ++computed; });
    EXPECT_EQ(computed, 0);
}

TEST(LogItem, DescribesValues)
{
    struct Case {
        LogItem item;
        std::string description;
    };
    enum class Kind { a, b };
    const std::optional<int> absent;
    const std::vector<Case> cases = {
        {"text", "text"},
        {std::string("owned"), "owned"},
        {std::string_view("view"), "view"},
        {42, "42"},
        {-3L, "-3"},
        {2.5, "2.5"},
        {3.0, "3.0"},
        {false, "false"},
        {'c', "c"},
        {Kind::b, "1"},
        {std::filesystem::path("/tmp/a b"), "/tmp/a b"},
        {std::runtime_error("boom"), "boom"},
        {std::optional<int>(5), "5"},
        {absent, "Nil"},
        {std::nullopt, "Nil"},
        {nullptr, "Nil"},
        {static_cast<const char*>(nullptr), "Nil"},
        {std::vector<int>{1, 2}, "[1, 2]"},
        {LogItems{"a", std::nullopt}, "[a, Nil]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.item.description(), c.description);
    EXPECT_TRUE(LogItem(absent).isAbsent());
}
