#include "foundation/CancellationToken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {

struct Kind {
    const char* name;
    std::function<std::shared_ptr<CancelableToken>()> make;
};

const Kind kinds[] = {
    {"simple", [] { return std::make_shared<SimpleCancellationToken>(); }},
    {"value", [] { return std::make_shared<ValueCancellationToken<std::string>>("payload"); }},
    {"handling", [] { return std::make_shared<HandlingCancellationToken>([] {}); }},
};

} // namespace

TEST(CancellationToken, StartsUncancelledAndStaysCancelled)
{
    for (const auto& kind : kinds) {
        auto cancelling = kind.make();
        auto reading = std::dynamic_pointer_cast<CancellationToken>(cancelling);
        ASSERT_TRUE(reading) << kind.name;
        EXPECT_FALSE(reading->isCancelled()) << kind.name;
        cancelling->cancel();
        EXPECT_TRUE(reading->isCancelled()) << kind.name;
        cancelling->cancel();
        EXPECT_TRUE(reading->isCancelled()) << kind.name;
    }
}

TEST(CancellationToken, AWorkerOnAnotherThreadSeesTheCancel)
{
    for (const auto& kind : kinds) {
        auto cancelling = kind.make();
        std::shared_ptr<CancellationToken> reading = std::dynamic_pointer_cast<CancellationToken>(cancelling);
        std::atomic<bool> running{false};
        auto worker = std::async(std::launch::async, [reading, &running] {
            long checkpoints = 0;
            running = true;
            while (!reading->isCancelled())
                ++checkpoints;
            return checkpoints;
        });
        while (!running.load())
            std::this_thread::yield();
        cancelling->cancel();
        EXPECT_EQ(worker.wait_for(20s), std::future_status::ready) << kind.name << ": the worker never saw the cancel";
    }
}

TEST(CancellationToken, TheFlagCanBeWrittenDirectly)
{
    SimpleCancellationToken token;
    token.setCancelled(true);
    EXPECT_TRUE(token.isCancelled());
    token.setCancelled(false);
    EXPECT_FALSE(token.isCancelled());
}

TEST(ValueCancellationToken, KeepsItsValueThroughCancel)
{
    ValueCancellationToken<std::string> token("payload");
    token.cancel();
    EXPECT_EQ(token.value, "payload");
}

TEST(HandlingCancellationToken, RunsTheHandlerOnEveryCancelAfterSettingTheFlag)
{
    int calls = 0;
    bool flagWasSet = false;
    std::shared_ptr<HandlingCancellationToken> token;
    token = std::make_shared<HandlingCancellationToken>([&] {
        ++calls;
        flagWasSet = token->isCancelled();
    });
    token->cancel();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(flagWasSet);
    token->cancel();
    EXPECT_EQ(calls, 2);
}

TEST(HandlingCancellationToken, ReleasingItWithoutCancelLeavesTheObservation)
{
    // The observation pattern: the handler removes a listener and holds the
    // observed object strongly.
    auto listeners = std::make_shared<std::map<int, std::string>>();
    std::weak_ptr<std::map<int, std::string>> watch = listeners;
    (*listeners)[1] = "listener";
    auto token = std::make_shared<HandlingCancellationToken>([listeners] { listeners->erase(1); });
    listeners.reset();
    EXPECT_FALSE(watch.expired()) << "the token keeps the observed object alive";
    token.reset();
    EXPECT_TRUE(watch.expired()) << "releasing the token releases the handler's captures";

    auto kept = std::make_shared<std::map<int, std::string>>();
    (*kept)[1] = "listener";
    {
        HandlingCancellationToken dropped([kept] { kept->erase(1); });
    }
    EXPECT_EQ(kept->count(1), 1u) << "the handler ran without cancel()";
    HandlingCancellationToken cancelled([kept] { kept->erase(1); });
    cancelled.cancel();
    EXPECT_EQ(kept->count(1), 0u);
}
