#include "ui/alerts/RandomMessageProvider.h"

#include "ManualTimedQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;
using glyphora::testing::ManualTimedQueue;

namespace {

using Messages = std::vector<std::string>;

// Shuffles by reversing, so that a test knows the order.
void reversing(Messages& messages) { std::reverse(messages.begin(), messages.end()); }

TEST(RandomMessageProvider, ShowsTheShuffledMessagesInTurnEveryTwoSeconds)
{
    struct Case {
        const char* name;
        Messages messages;
        Messages shown; // at once, then after each of four ticks
    };
    const Case cases[] = {
        {"three messages go round", {"c", "b", "a"}, {"a", "b", "c", "a", "b"}},
        {"one message is shown again on every tick", {"only"}, {"only", "only", "only", "only", "only"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto queue = std::make_shared<ManualTimedQueue>();
        Messages shown;
        auto provider = RandomMessageProvider::make(
            c.messages, [&](const std::string& message) { shown.push_back(message); }, reversing, queue);
        ASSERT_NE(provider, nullptr);
        EXPECT_EQ(shown, Messages{c.shown.front()}); // at once
        queue->advance(1999ms);
        EXPECT_EQ(shown.size(), 1u);
        queue->advance(1ms + 3 * RandomMessageProvider::interval);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(provider->counter(), 4);
    }
}

TEST(RandomMessageProvider, NoMessagesMakeNoProvider)
{
    auto queue = std::make_shared<ManualTimedQueue>();
    int shown = 0;
    int shuffled = 0;
    auto provider = RandomMessageProvider::make(
        {}, [&](const std::string&) { ++shown; }, [&](Messages&) { ++shuffled; }, queue);
    EXPECT_EQ(provider, nullptr);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(queue->waitingCount(), 0u);
}

TEST(RandomMessageProvider, TheTimerStopsWithTheProvider)
{
    auto queue = std::make_shared<ManualTimedQueue>();
    Messages shown;
    auto provider = RandomMessageProvider::make(
        {"a", "b"}, [&](const std::string& message) { shown.push_back(message); }, reversing, queue);
    queue->advance(2s);
    provider.reset();
    queue->advance(10s);
    EXPECT_EQ(shown, (Messages{"b", "a"}));
    EXPECT_EQ(queue->waitingCount(), 0u);
}

TEST(RandomMessageProvider, TheSystemShuffleKeepsEveryMessage)
{
    Messages messages{"a", "b", "c", "d", "e"};
    Messages shuffled = messages;
    RandomMessageProvider::randomShuffle()(shuffled);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, messages);
}

} // namespace
