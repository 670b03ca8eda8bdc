#include "foundation/SimpleNotifier.h"

#include <gtest/gtest.h>

#include <string>

using namespace glyphora;

TEST(SimpleNotifier, CallsLiveSubscriptionsInOrderAndPrunesOnSubscribe)
{
    SimpleNotifier<int> notifier;
    std::string calls;
    auto a = notifier.subscribe([&](int v) { calls += "A" + std::to_string(v); });
    auto b = notifier.subscribe([&](int v) { calls += "B" + std::to_string(v); });
    auto c = notifier.subscribe([&](int v) { calls += "C" + std::to_string(v); });
    notifier.notify(1);
    EXPECT_EQ(calls, "A1B1C1");

    b.reset();
    calls.clear();
    notifier.notify(2);
    EXPECT_EQ(calls, "A2C2");
    EXPECT_EQ(notifier.boxCount(), 3u); // notify does not prune

    auto d = notifier.subscribe([&](int) { calls += "D"; });
    EXPECT_EQ(notifier.boxCount(), 3u); // A, C, D
    calls.clear();
    notifier.notify(3);
    EXPECT_EQ(calls, "A3C3D");
}

TEST(SimpleNotifier, DeliveryUsesTheListAsItStoodWhenItBegan)
{
    SimpleNotifier<Void> notifier;
    std::string calls;
    SimpleNotifier<Void>::SubscriptionPtr late, second;
    auto first = notifier.subscribe([&](const Void&) {
        calls += "1";
        if (!late)
            late = notifier.subscribe([&](const Void&) { calls += "L"; });
        second.reset(); // released before its turn
    });
    second = notifier.subscribe([&](const Void&) { calls += "2"; });
    notifier.notify();
    EXPECT_EQ(calls, "1");
    notifier.notify();
    EXPECT_EQ(calls, "11L");
}

TEST(SimpleNotifier, EmptyNotifierAndDeadWeakRef)
{
    SimpleNotifier<int> notifier;
    notifier.notify(1); // nothing happens

    auto object = std::make_shared<int>(5);
    WeakRef<int> ref(object);
    EXPECT_EQ(*ref.value(), 5);
    object.reset();
    EXPECT_EQ(ref.value(), nullptr);
}
