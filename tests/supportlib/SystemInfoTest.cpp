#include "support/SystemInfo.h"

#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"

#include "LocaleScope.h"
#include "LogFileCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <regex>
#include <string>

using namespace glyphora;
using ::testing::HasSubstr;
using Release = SystemInfo::Release;

namespace {

TEST(SystemInfoRelease, OnlyTheExactRawValuesMakeARelease)
{
    struct Case {
        const char* text;
        std::optional<Release> release;
    };
    const Case cases[] = {
        {"debug", Release::debug},
        {"beta", Release::beta},
        {"mas", Release::mas},
        {"standalone", Release::standalone},
        {"setapp", Release::setapp},
        {"Standalone", std::nullopt},
        {"STANDALONE", std::nullopt},
        {"standalone ", std::nullopt},
        {" standalone", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SystemInfo::release(c.text), c.release);
        if (c.release) {
            EXPECT_EQ(SystemInfo::rawValue(*c.release), c.text);
            // Encoded as the raw value alone, and read back.
            const nlohmann::json json = *c.release;
            EXPECT_EQ(json, nlohmann::json(c.text));
            EXPECT_EQ(json.get<Release>(), *c.release);
        } else {
            EXPECT_THROW((void)nlohmann::json(c.text).get<Release>(), nlohmann::json::type_error);
        }
    }
    EXPECT_THROW((void)nlohmann::json(3).get<Release>(), nlohmann::json::type_error);
}

TEST(SystemInfo, VersionsHaveThreeNumbers)
{
    const std::regex threeNumbers(R"(\d+\.\d+\.\d+)");
    EXPECT_TRUE(std::regex_match(SystemInfo::version(), threeNumbers)) << SystemInfo::version();
    EXPECT_NE(SystemInfo::version(), "0.0.0");
    EXPECT_TRUE(std::regex_match(SystemInfo::osVersion(), threeNumbers)) << SystemInfo::osVersion();
}

TEST(SystemInfo, TheLanguageIsTheFirstPreferredOne)
{
    using Variables = glyphora::testing::LocaleScope::Variables;
    struct Case {
        const char* name;
        Variables variables;
        std::string language;
    };
    const Case cases[] = {
        {"LANG alone", {{"LANG", "de_CH.UTF-8"}}, "de-CH"},
        {"LANGUAGE comes first", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr_FR:de"}}, "fr-FR"},
        {"LC_ALL over LANG", {{"LANG", "en_US.UTF-8"}, {"LC_ALL", "nb_NO.UTF-8"}}, "nb-NO"},
        {"the C locale", {{"LANG", "C"}}, "C"},
        {"nothing set", {}, "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glyphora::testing::LocaleScope locale(c.variables);
        EXPECT_EQ(SystemInfo::language(), c.language);
    }
}

TEST(SystemInfo, SecretsAreRecognisedByTheirNames)
{
    struct Case {
        const char* name;
        bool secret;
    };
    const Case cases[] = {
        {"feedbackPassword", true}, {"reporterAuthorization", true}, {"uploadToken", true},
        {"licenseKey", true},       {"signing_key", true},           {"crashReporterSecret", true},
        {"apiKey", true},           {"key", true},                   {"previewSize", false},
        {"monkeyPreview", false},   {"keyboardLayout", false},       {"lastSelectedTag", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemInfo::holdsSecret(c.name), c.secret) << c.name;
}

TEST(SystemInfo, ThePreferencesDumpLeavesOutSecretsAndDefaults)
{
    std::error_code ignored;
    std::filesystem::remove(UserDefaults::standardFile(), ignored);
    UserDefaults::resetStandardForTesting();
    Preferences::resetSharedForTesting();
    Preferences& preferences = Preferences::shared();
    preferences.set(60, Preferences::previewSize());
    preferences.storage()->set("feedbackPassword", DefaultsValue(std::string("hunter2")));
    preferences.storage()->set("licenseKey", DefaultsValue(std::string("ABCD-1234")));

    const auto dump = SystemInfo::preferences();
    ASSERT_EQ(dump.size(), 1u);
    ASSERT_TRUE(dump.contains("previewSize"));
    EXPECT_EQ(dump.at("previewSize").integerReading(), 60);
    // Registered defaults are not stored preferences.
    EXPECT_FALSE(dump.contains("previewText"));

    std::filesystem::remove(UserDefaults::standardFile(), ignored);
    UserDefaults::resetStandardForTesting();
    Preferences::resetSharedForTesting();
}

TEST(SystemInfo, TheLogContentsHoldWhatWasLogged)
{
    glyphora::testing::LogCapture log;
    Support::logger().info({"A line for the report"});
    const auto contents = SystemInfo::logContents();
    ASSERT_TRUE(contents.has_value());
    EXPECT_THAT(*contents, HasSubstr("A line for the report"));
}

} // namespace
