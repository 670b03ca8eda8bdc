#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "base/defaults/UserDefaults.h"
#include "support/FeedbackReporter.h"
#include "support/HomeRedaction.h"
#include "support/ResourceSender.h"
#include "window/VersionChecker.h"

#include "LogFileCapture.h"
#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <future>

using namespace glyphora;
using glyphora::testing::LoopbackHttpServer;

namespace {

constexpr const char* testToken = "t0kenT0KENt0kenT0KENt0kenT0KENt0kenT0KENt0kenT0KENt0kenT0KENabc";

std::shared_ptr<RequestSending> loopbackSender()
{
    auto config = RequestSender::defaultConfiguration();
    config.allowLoopbackHttp = true;
    return std::make_shared<RequestSender>(config);
}

FeedbackService serviceAt(const LoopbackHttpServer& server) { return {server.baseURL() + "/", testToken}; }

// Sends and waits for the completion.
std::exception_ptr sendAndWait(const ResourceSender& sender, const nlohmann::json& resource)
{
    std::promise<std::exception_ptr> done;
    sender.send(resource, [&](net::Outcome<net::DataResult> outcome) {
        done.set_value(std::holds_alternative<std::exception_ptr>(outcome) ? std::get<std::exception_ptr>(outcome)
                                                                           : nullptr);
    });
    return done.get_future().get();
}

std::exception_ptr reportAndWait(FeedbackReporter& reporter, const UserMessage& message)
{
    std::promise<std::exception_ptr> done;
    reporter.send(message, [&](std::exception_ptr error) { done.set_value(error); });
    return done.get_future().get();
}

std::optional<long> statusOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ResourceSender::StatusError& status) {
        return status.status;
    } catch (...) {
        return std::nullopt;
    }
}

bool isCouldNotCreateRequest(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error<ResourceSender::SenderError>& sender) {
        return sender.code == ResourceSender::SenderError::couldNotCreateRequest;
    } catch (...) {
        return false;
    }
}

// The machine facts, which the golden texts leave out.
nlohmann::json withoutMachineFacts(nlohmann::json json)
{
    for (const char* key : {"version", "release", "os", "model", "locale", "log", "preferences", "userid"})
        json.erase(key);
    return json;
}

} // namespace

TEST(ResourceSender, PostsJSONWithTheCredentialAndHeadersToTheEndpoint)
{
    LoopbackHttpServer server;
    server.route("/messages", LoopbackHttpServer::Answer(201, "{}"));
    server.route("/events", LoopbackHttpServer::Answer(201, ""));
    for (const char* endpoint : {"messages", "events"}) {
        const ResourceSender sender(loopbackSender(), endpoint, serviceAt(server));
        EXPECT_EQ(sendAndWait(sender, {{"type", "crash"}, {"count", 0}}), nullptr) << endpoint;
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/messages");
    EXPECT_EQ(requests[1].target, "/events");
    // "app:" and the 63-character token: 67 bytes, Base64 with padding.
    const std::string credential = std::string("app:") + testToken;
    ASSERT_EQ(credential.size(), 67u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("Authorization"), "Basic " + ResourceSender::base64(credential));
        EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(nlohmann::json::parse(request.body), (nlohmann::json{{"type", "crash"}, {"count", 0}}));
    }
    EXPECT_EQ(RequestSender::defaultConfiguration().totalTimeout, std::chrono::seconds(60));
}

TEST(ResourceSender, Base64IsStandardWithPadding)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"app:x?>", "YXBwOng/Pg=="}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ResourceSender::base64(bytes), text) << bytes;
}

TEST(ResourceSender, OnlyStatus201IsSuccess)
{
    struct Case {
        int status;
        std::optional<long> failure;
    };
    for (const Case& each : std::vector<Case>{{201, std::nullopt}, {200, 200}, {202, 202}, {413, 413}, {500, 500}}) {
        LoopbackHttpServer server;
        server.route("/messages", LoopbackHttpServer::Answer(each.status, "the body"));
        const ResourceSender sender(loopbackSender(), "messages", serviceAt(server));
        const auto error = sendAndWait(sender, {{"a", 1}});
        if (!each.failure) {
            EXPECT_EQ(error, nullptr);
            continue;
        }
        ASSERT_NE(error, nullptr) << each.status;
        EXPECT_EQ(statusOf(error), each.failure);
        try {
            std::rethrow_exception(error);
        } catch (const ResourceSender::StatusError& status) {
            EXPECT_EQ(status.body, "the body");
        }
    }
}

TEST(ResourceSender, NothingIsSentWithoutAServiceOrForAnUnencodableResource)
{
    LoopbackHttpServer server;
    server.route("/messages", LoopbackHttpServer::Answer(201, ""));
    // No address configured: the settings' defaults are empty.
    EXPECT_TRUE(FeedbackService::configured().baseURL.empty());
    EXPECT_TRUE(FeedbackService::configured().token.empty());
    bool calledAtOnce = false;
    ResourceSender(loopbackSender(), "messages", FeedbackService{"", testToken})
        .send({{"a", 1}}, [&](net::Outcome<net::DataResult> outcome) {
            calledAtOnce = isCouldNotCreateRequest(std::get<std::exception_ptr>(outcome));
        });
    EXPECT_TRUE(calledAtOnce);
    // Invalid UTF-8 cannot be written as JSON.
    const ResourceSender sender(loopbackSender(), "messages", serviceAt(server));
    EXPECT_TRUE(isCouldNotCreateRequest(sendAndWait(sender, {{"description", std::string("\xff\xfe")}})));
    EXPECT_TRUE(server.requests().empty());
}

TEST(FeedbackMessage, GoldenJSONForFeedbackAndIssueReports)
{
    Preferences::shared().set(std::optional<std::string>(), Preferences::userId());
    FeedbackReporter reporter(loopbackSender(), [] { return FeedbackService{}; });
    struct Case {
        const char* name;
        UserMessage input;
        nlohmann::json golden;
    };
    const std::string login = loginName();
    const std::vector<Case> cases{
        {"feedback", {"ada@example.org", "Ada", "Hello", std::nullopt},
         {{"type", "feedback"}, {"description", "Hello"}, {"username", "Ada"}, {"email", "ada@example.org"}}},
        {"issue without text", {"ada@example.org", std::nullopt, std::nullopt, "0123abcd"},
         {{"type", "issue"}, {"reference", "0123abcd"}, {"username", login}, {"email", "ada@example.org"}}},
        {"issue without e-mail", {std::nullopt, "Bo", "It crashed", "ffee"},
         {{"type", "issue"}, {"description", "It crashed"}, {"reference", "ffee"}, {"username", "Bo"}}},
    };
    ASSERT_FALSE(login.empty());
    std::optional<std::string> firstId;
    for (const auto& each : cases) {
        const nlohmann::json json = reporter.makeMessage(each.input).json();
        EXPECT_EQ(withoutMachineFacts(json), each.golden) << each.name;
        EXPECT_EQ(json["version"], VersionChecker::shared().newVersion());
        EXPECT_EQ(json["release"], "standalone");
        EXPECT_EQ(json["os"], SystemInfo::osVersion());
        EXPECT_EQ(json["locale"], SystemInfo::language());
        EXPECT_EQ(json.contains("model"), SystemInfo::model().has_value());
        EXPECT_TRUE(json["preferences"].is_object());
        // One identifier, made on the first message and kept.
        if (!firstId)
            firstId = json["userid"].get<std::string>();
        EXPECT_EQ(json["userid"], *firstId);
    }
    EXPECT_EQ(Preferences::shared().optionalString(Preferences::userId()), firstId);
    EXPECT_EQ(firstId->size(), 36u);
    EXPECT_EQ(*firstId, [&] {
        std::string upper = *firstId;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return upper;
    }());
}

TEST(FeedbackMessage, CarriesTheLogOnlyWhenThereIsALogFile)
{
    Support::resetLoggerForTesting();
    Support::logger().info({"A line of today's log"});
    Support::logger().flush();
    FeedbackReporter reporter(loopbackSender(), [] { return FeedbackService{}; });
    const auto withLog = reporter.makeMessage({}).json();
    ASSERT_TRUE(withLog.contains("log"));
    EXPECT_NE(withLog["log"].get<std::string>().find("A line of today's log"), std::string::npos);

    const auto file = Support::logger().currentLogFile();
    ASSERT_TRUE(file);
    std::filesystem::remove(*file);
    EXPECT_FALSE(reporter.makeMessage({}).json().contains("log"));
    Support::resetLoggerForTesting();
}

TEST(FeedbackReporter, RetriesOnceWithoutTheLogAfter413Or502Only)
{
    struct Case {
        std::vector<int> answers;
        std::size_t requests;
        bool succeeds;
    };
    const std::vector<Case> cases{
        {{413, 201}, 2, true},
        {{502, 201}, 2, true},
        {{413, 413}, 2, false},
        {{502, 500}, 2, false},
        {{500}, 1, false},
        {{200}, 1, false},
        {{201}, 1, true},
    };
    Support::logger().info({"so that there is a log"});
    Support::logger().flush();
    for (const auto& each : cases) {
        LoopbackHttpServer server;
        auto answered = std::make_shared<std::atomic<std::size_t>>(0);
        const auto answers = each.answers;
        server.route("/messages", [answered, answers](const std::string&) {
            const std::size_t index = (*answered)++;
            return LoopbackHttpServer::Answer(answers[std::min(index, answers.size() - 1)], "{}");
        });
        FeedbackReporter reporter(loopbackSender(), [&] { return serviceAt(server); });
        const auto error = reportAndWait(reporter, {"ada@example.org", "Ada", "Words", std::nullopt});
        EXPECT_EQ(error == nullptr, each.succeeds) << each.answers.front();
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), each.requests) << each.answers.front();
        EXPECT_TRUE(nlohmann::json::parse(requests[0].body).contains("log"));
        if (requests.size() == 2) {
            const auto retried = nlohmann::json::parse(requests[1].body);
            EXPECT_FALSE(retried.contains("log"));
            EXPECT_EQ(retried["description"], "Words");
        }
    }
}

TEST(FeedbackReporter, AFailedSendLogsTheLengthOfTheTextNeverTheText)
{
    glyphora::testing::LogCapture log;
    FeedbackReporter reporter(loopbackSender(), [] { return FeedbackService{}; });
    const auto error = reportAndWait(reporter, {"ada@example.org", "Ada", "my secret words", std::nullopt});
    EXPECT_TRUE(isCouldNotCreateRequest(error));
    EXPECT_EQ(log.count("my secret words"), 0u);
    EXPECT_EQ(log.count("Could not send feedback"), 1u);
    EXPECT_EQ(log.count("15 bytes of text"), 1u);
}

TEST(HomeRedaction, ReplacesTheHomePathAtPathBoundariesOnly)
{
    const HomeRedaction redaction({"/home/ada", "/home/ada/", "/"});
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/home/ada/fonts/a.otf", "~/fonts/a.otf"},
        {"open /home/ada", "open ~"},
        {"\"/home/ada\",\"/home/ada/x\"", "\"~\",\"~/x\""},
        {"/home/adam/fonts", "/home/adam/fonts"},
        {"/usr/share/fonts", "/usr/share/fonts"},
    };
    for (const auto& [text, redacted] : cases)
        EXPECT_EQ(redaction.redact(text), redacted) << text;
    EXPECT_EQ(redaction.redactJSON(nlohmann::json{{"/home/ada/k", {"/home/ada/v", 3}}}),
              (nlohmann::json{{"~/k", {"~/v", 3}}}));
    // HOME and the password database both count.
    const auto homes = HomeRedaction::currentHomes();
    EXPECT_NE(std::find(homes.begin(), homes.end(), std::string(std::getenv("HOME"))), homes.end());
}

TEST(FeedbackReporter, NothingSentHoldsTheHomePath)
{
    const std::string home = std::getenv("HOME");
    ASSERT_FALSE(home.empty());
    Support::resetLoggerForTesting();
    Support::logger().info({"Opened", home + "/fonts/Serif.otf"});
    Support::logger().flush();
    Preferences::shared().set(std::optional<std::string>(home + "/Fonts"), Preferences::directoryPath());

    LoopbackHttpServer server;
    server.route("/messages", LoopbackHttpServer::Answer(201, "{}"));
    FeedbackReporter reporter(loopbackSender(), [&] { return serviceAt(server); });
    EXPECT_EQ(reportAndWait(reporter, {"ada@example.org", "Ada", "see " + home + "/x", std::nullopt}), nullptr);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto body = nlohmann::json::parse(requests[0].body);
    EXPECT_EQ(requests[0].body.find(home), std::string::npos);
    EXPECT_NE(body["log"].get<std::string>().find("~/fonts/Serif.otf"), std::string::npos);
    EXPECT_EQ(body["preferences"]["directoryPath"], "~/Fonts");
    EXPECT_EQ(body["description"], "see ~/x");
    // The profile shows what is sent.
    for (const auto& segment : reporter.profileSegments())
        EXPECT_EQ(segment.text.find(home), std::string::npos) << segment.title;
    Preferences::shared().set(std::optional<std::string>(), Preferences::directoryPath());
}

// The preferences segment as the report's readers take it: booleans as 1
// and 0, whole numbers as integers.
TEST(FeedbackReporter, PreferencesGoOutAsPlainNumbers)
{
    auto storage = Preferences::shared().storage();
    storage->set("feedbackTestFlag", DefaultsValue(true));
    storage->set("feedbackTestOff", DefaultsValue(false));
    storage->set("feedbackTestSize", DefaultsValue(160.0));
    storage->set("feedbackTestScale", DefaultsValue(1.5));
    LoopbackHttpServer server;
    server.route("/messages", LoopbackHttpServer::Answer(201, "{}"));
    FeedbackReporter reporter(loopbackSender(), [&] { return serviceAt(server); });
    EXPECT_EQ(reportAndWait(reporter, {"ada@example.org", "Ada", "sizes", std::nullopt}), nullptr);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto preferences = nlohmann::json::parse(requests[0].body)["preferences"];
    EXPECT_EQ(preferences["feedbackTestFlag"].dump(), "1");
    EXPECT_EQ(preferences["feedbackTestOff"].dump(), "0");
    EXPECT_EQ(preferences["feedbackTestSize"].dump(), "160");
    EXPECT_EQ(preferences["feedbackTestScale"].dump(), "1.5");
    for (const char* key : {"feedbackTestFlag", "feedbackTestOff", "feedbackTestSize", "feedbackTestScale"})
        storage->remove(key);
}

TEST(FeedbackReporter, ProfileSegmentsAreLogSettingsAndSortedSystemFacts)
{
    FeedbackReporter reporter(loopbackSender(), [] { return FeedbackService{}; });
    const auto segments = reporter.profileSegments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].title, "Log");
    EXPECT_EQ(segments[1].title, "Settings");
    EXPECT_EQ(segments[2].title, "System");
    const auto system = nlohmann::json::parse(segments[2].text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : system.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"locale", "model", "os", "release", "version"}));
    EXPECT_EQ(system["model"], SystemInfo::model().value_or("-"));
    EXPECT_LT(segments[2].text.find("\"locale\""), segments[2].text.find("\"version\""));
    EXPECT_TRUE(nlohmann::json::parse(segments[1].text).is_object());
}
