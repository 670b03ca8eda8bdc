#include "base/support/BreadcrumbTrail.h"
#include "base/support/CrashReporter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace glyphora;

namespace {

class KeepingSink : public EventSink {
public:
    void send(const CrashEvent& event) override { events.push_back(event); }
    std::vector<CrashEvent> events;
};

std::vector<std::string> messages(const std::vector<Breadcrumb>& crumbs)
{
    std::vector<std::string> texts;
    for (const auto& crumb : crumbs)
        texts.push_back(crumb.message);
    return texts;
}

} // namespace

TEST(BreadcrumbTrail, KeepsTheMostRecentOldestFirst)
{
    BreadcrumbTrail trail(3);
    for (const char* text : {"a", "b", "c", "d", "e"})
        trail.add({ReportLevel::info, "log", text, {}});
    EXPECT_EQ(messages(trail.snapshot()), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_NE(trail.snapshot().front().timestamp, std::chrono::system_clock::time_point{});
    trail.clear();
    EXPECT_TRUE(trail.snapshot().empty());
}

TEST(BreadcrumbTrail, AddsFromManyThreadsWithinCapacity)
{
    BreadcrumbTrail trail(50);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                trail.add({ReportLevel::warning, "log", "x", {}});
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(trail.snapshot().size(), 50u);
}

TEST(CrashReporter, WithoutASinkEventsAreDropped)
{
    BreadcrumbTrail trail;
    CrashReporter reporter(trail);
    reporter.captureError("lost", nlohmann::json::object()); // no crash, nowhere to go
    auto sink = std::make_shared<KeepingSink>();
    reporter.setSink(sink);
    EXPECT_TRUE(sink->events.empty());
}

TEST(CrashReporter, EventsCarryTheirKindLevelExtrasAndTheBreadcrumbsSoFar)
{
    BreadcrumbTrail trail;
    CrashReporter reporter(trail);
    auto sink = std::make_shared<KeepingSink>();
    reporter.setSink(sink);

    trail.add({ReportLevel::info, "log", "opened library", {}});
    reporter.captureMessage("slow import", ReportLevel::warning, {{"count", 3}});
    trail.add({ReportLevel::error, "log", "store failed", {}});
    reporter.captureError("Could not save", {{"file", "Store.cpp"}});
    reporter.captureMessage("odd extras", ReportLevel::info, nlohmann::json::array({1}));

    ASSERT_EQ(sink->events.size(), 3u);
    const auto& message = sink->events[0];
    EXPECT_EQ(message.kind, CrashEvent::Kind::message);
    EXPECT_EQ(message.level, ReportLevel::warning);
    EXPECT_EQ(message.message, "slow import");
    EXPECT_EQ(message.extras, nlohmann::json({{"count", 3}}));
    EXPECT_EQ(messages(message.breadcrumbs), std::vector<std::string>{"opened library"});

    const auto& error = sink->events[1];
    EXPECT_EQ(error.kind, CrashEvent::Kind::error);
    EXPECT_EQ(error.level, ReportLevel::error);
    EXPECT_EQ(error.message, "Could not save");
    EXPECT_EQ(error.extras["file"], "Store.cpp");
    EXPECT_EQ(messages(error.breadcrumbs), (std::vector<std::string>{"opened library", "store failed"}));

    // Extras are always an object.
    EXPECT_TRUE(sink->events[2].extras.is_object());
}

TEST(CrashReporter, ACapturesScopeBlockSetsTheExtrasOfItsOwnEventOnly)
{
    BreadcrumbTrail trail;
    CrashReporter reporter(trail);
    auto sink = std::make_shared<KeepingSink>();
    reporter.setSink(sink);
    reporter.setTag("lifecycle", "running");

    reporter.captureError("first", [](CrashScope& scope) {
        scope.setExtras({{"file", "A.cpp"}, {"line", 3}});
        scope.setExtras({{"line", 4}, {"context", ""}});
        scope.setExtras(nlohmann::json::array({1}));
    });
    reporter.captureError("second", [](CrashScope&) {});

    ASSERT_EQ(sink->events.size(), 2u);
    EXPECT_EQ(sink->events[0].kind, CrashEvent::Kind::error);
    EXPECT_EQ(sink->events[0].extras, (nlohmann::json{{"file", "A.cpp"}, {"line", 4}, {"context", ""}}));
    EXPECT_EQ(sink->events[0].tags.at("lifecycle"), "running");
    EXPECT_EQ(sink->events[1].extras, nlohmann::json::object());
    EXPECT_EQ(sink->events[1].tags.at("lifecycle"), "running");
}
