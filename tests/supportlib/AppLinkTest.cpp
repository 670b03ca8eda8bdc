#include "foundation/Preferences.h"
#include "support/AppLink.h"

#include "LogFileCapture.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(AppLink, TheConfigurationHasFiveKeysAndGoesAsQueryItems)
{
    const auto light = AppLink::configuration(false);
    std::vector<std::string> keys;
    for (const auto& [key, value] : light.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"displayVersion", "locale", "release", "theme", "version"}));
    EXPECT_EQ(light["theme"], "light");
    EXPECT_EQ(AppLink::configuration(true)["theme"], "dark");
    EXPECT_EQ(light["release"], "standalone");
    EXPECT_TRUE(light["version"].is_number_integer());

    auto withTrigger = light;
    withTrigger["trigger"] = "intro";
    const auto items = AppLink::queryItems(withTrigger);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[5], (std::pair<std::string, std::optional<std::string>>{"version", light["version"].dump()}));
    EXPECT_EQ(items[4].second, "intro");
}

TEST(AppLink, ReadsOnlyWellFormedMessageLinks)
{
    struct Case {
        std::string link;
        std::optional<std::string> name;
        nlohmann::json body;
    };
    const std::vector<Case> cases{
        {"glyphora-app:close", "close", nullptr},
        {"glyphora-app:openURL?body=%22https%3A%2F%2Fexample.org%22", "openURL", "https://example.org"},
        {"glyphora-app:preferences?body={\"importHidden\":true}", "preferences", {{"importHidden", true}}},
        {"glyphora-app:error?body=not-json", std::nullopt, nullptr},
        {"glyphora-app:?body=1", std::nullopt, nullptr},
        {"glyphora-app:a/b", std::nullopt, nullptr},
        {"glyphora-app:close?other=1", std::nullopt, nullptr},
        {"https://example.org", std::nullopt, nullptr},
        {"glyphora-app:rate?body=" + std::string(AppLink::maxLinkBytes, '1'), std::nullopt, nullptr},
    };
    for (const auto& each : cases) {
        const auto message = AppLink::parseMessage(each.link);
        ASSERT_EQ(message.has_value(), each.name.has_value()) << each.link.substr(0, 60);
        if (message) {
            EXPECT_EQ(message->first, *each.name);
            EXPECT_EQ(message->second, each.body);
        }
    }
}

TEST(AppLink, OpensOnlyWebAndMailAddresses)
{
    glyphora::testing::LogCapture log;
    struct Case {
        nlohmann::json value;
        bool opens;
    };
    const std::vector<Case> cases{
        {"https://example.org/a", true}, {"http://example.org", true},  {"mailto:help@example.org", true},
        {"file:///etc/passwd", false},   {"smb://host/share", false},    {"javascript:alert(1)", false},
        {"app.desktop", false},          {42, false},                    {{{"url", "https://x"}}, false},
    };
    for (const auto& each : cases) {
        std::vector<std::string> opened;
        AppLink::doShowURL(each.value, [&](const std::string& url) { opened.push_back(url); });
        EXPECT_EQ(opened.size(), each.opens ? 1u : 0u) << each.value.dump();
    }
    EXPECT_EQ(log.count("Open url"), cases.size());
    EXPECT_EQ(log.count("Could not open url"), 6u);
}

TEST(AppLink, StoresOnlyAllowListedSettingsOfTheirType)
{
    glyphora::testing::LogCapture log;
    auto& prefs = Preferences::shared();
    prefs.set(false, Preferences::importHidden());
    prefs.set(false, Preferences::trackIssues());
    const std::string userIdBefore = prefs.optionalString(Preferences::userId()).value_or("");

    AppLink::storePreference({{"importHidden", true},
                              {"trackIssues", true},
                              {"userId", "X"},
                              {"cellActionPrimary", "2"},
                              {"displayTheme", "night"}});
    EXPECT_TRUE(prefs.boolValue(Preferences::importHidden()));
    EXPECT_FALSE(prefs.boolValue(Preferences::trackIssues()));
    EXPECT_EQ(prefs.optionalString(Preferences::userId()).value_or(""), userIdBefore);
    EXPECT_EQ(prefs.integer(Preferences::cellActionPrimary()), Preferences::cellActionPrimary().defaultVal);
    EXPECT_EQ(prefs.string(Preferences::displayTheme()), "night");
    EXPECT_EQ(log.count("Could not store dynamic preference"), 3u);

    for (const nlohmann::json& wrong : {nlohmann::json::array({1}), nlohmann::json("text")})
        AppLink::storePreference(wrong);
    EXPECT_EQ(log.count("Could not extract preference data from scriptHandler"), 2u);
    prefs.set(true, Preferences::trackIssues());
    prefs.set(std::string("system"), Preferences::displayTheme());
    prefs.set(false, Preferences::importHidden());

    const auto keys = AppLink::pageSettableKeys();
    for (const char* secret : {"trackIssues", "userId", "userMail", "debug", "feedbackToken", "updateServerURL"})
        EXPECT_EQ(std::find(keys.begin(), keys.end(), secret), keys.end()) << secret;
}

TEST(AppLink, DispatchesToItsHandlerAndLogsUnknownNamesAndPageErrors)
{
    glyphora::testing::LogCapture log;
    int closes = 0;
    const AppLink::Handlers handlers{{"close", [&](const nlohmann::json&) { ++closes; }}};
    AppLink::dispatch(handlers, "close", nullptr);
    AppLink::dispatch(handlers, "explode", nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(log.count("Could not handle unregistered handle, explode"), 1u);
    AppLink("Intro").handleError(nullptr);
    EXPECT_EQ(log.count("Web error Intro"), 1u);
}
