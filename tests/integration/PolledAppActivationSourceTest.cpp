#include "integration/PolledAppActivationSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A desktop whose active window and processes the test sets, and a schedule
// whose work waits for tick().
class PolledSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PolledAppActivationSource::Probes probes{
            [this] { return active; },
            [this](std::int32_t pid) -> std::optional<std::string> {
                const auto found = names.find(pid);
                return found == names.end() ? std::nullopt : std::optional(found->second);
            },
            [this](std::int32_t pid) { return running.contains(pid); }};
        source = std::make_shared<PolledAppActivationSource>(
            probes, [this](std::chrono::milliseconds pause, std::function<void()> work) {
                pauses.push_back(pause);
                waiting.push_back(std::move(work));
            });
        watcher = std::make_unique<AppWatcher>(source);
        watcher->identify = [](const std::string& identifier) -> std::optional<AppId> {
            if (identifier == "inkwell")
                return "A";
            if (identifier == "sketchpad")
                return "B";
            return std::nullopt;
        };
        watcher->onActivate = [this](const AppId& app, const RunningApp&) { events.push_back("activate " + app); };
        watcher->onDeactivate = [this](const AppId& app) { events.push_back("deactivate " + app); };
        watcher->onTerminate = [this](const AppId& app) { events.push_back("terminate " + app); };
    }

    // Runs the work due now (one look and the scheduling of the next).
    void tick()
    {
        auto due = std::move(waiting);
        waiting.clear();
        for (auto& work : due)
            work();
    }
    void show(std::optional<std::int32_t> pid)
    {
        active = pid;
        tick();
    }

    std::optional<std::int32_t> active;
    std::map<std::int32_t, std::string> names{{10, "inkwell"}, {20, "sketchpad"}, {30, "terminal"}};
    std::set<std::int32_t> running{10, 20, 30};
    std::vector<std::chrono::milliseconds> pauses;
    std::vector<std::function<void()>> waiting;
    std::vector<std::string> events;
    std::shared_ptr<PolledAppActivationSource> source;
    std::unique_ptr<AppWatcher> watcher;
};

TEST_F(PolledSourceTest, ReportsChangesOfTheActiveProgram)
{
    active = 10;
    watcher->watch({"A", "B"});
    tick();
    // A program already in front when watching begins is not reported...
    EXPECT_THAT(events, IsEmpty());
    show(10); // still A: nothing
    show(30); // another program
    // ...until it becomes active again.
    show(10);
    show(20);
    show(std::nullopt); // the desktop itself
    EXPECT_THAT(events, ElementsAre("activate A", "deactivate A", "activate B", "deactivate B"));
    EXPECT_THAT(pauses, ElementsAre(0ms, 500ms, 500ms, 500ms, 500ms, 500ms, 500ms));
}

TEST_F(PolledSourceTest, ProcessesGoneFromProcAreReportedAsTerminated)
{
    watcher->watch({"A", "B"});
    show(10);
    show(20);
    events.clear();
    running.erase(10);
    tick();
    EXPECT_THAT(events, ElementsAre("terminate A"));
    tick(); // reported once
    running.erase(20);
    tick();
    EXPECT_THAT(events, ElementsAre("terminate A", "terminate B"));
    EXPECT_EQ(watcher->current(), std::nullopt);
}

TEST_F(PolledSourceTest, LooksOnlyWhileObserved)
{
    watcher->watch({"A"});
    tick();
    watcher->watch({});
    const std::size_t scheduled = pauses.size();
    show(10);
    EXPECT_THAT(events, IsEmpty());
    EXPECT_EQ(pauses.size(), scheduled); // the pending look ended without a next one
    // Observed again: the program in front waits to become active again,
    // and is followed meanwhile, so that its end is still reported.
    watcher->watch({"A"});
    tick();
    EXPECT_THAT(events, IsEmpty());
    running.erase(10);
    tick();
    EXPECT_THAT(events, ElementsAre("terminate A"));
}

TEST(PolledSourceProcTest, ReadsTheExecutableOfAProcess)
{
    EXPECT_TRUE(PolledAppActivationSource::processExists(::getpid()));
    EXPECT_FALSE(PolledAppActivationSource::processExists(0));
    EXPECT_FALSE(PolledAppActivationSource::processExists(-5));
    const auto own = PolledAppActivationSource::executableName(::getpid());
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, "test_integration");
    EXPECT_EQ(PolledAppActivationSource::executableName(-1), std::nullopt);
}

} // namespace
