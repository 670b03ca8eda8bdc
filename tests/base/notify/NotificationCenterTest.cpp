#include "base/notify/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;

TEST(NotificationCenter, DeliversNameSenderAndUserInfo)
{
    NotificationCenter center;
    std::vector<Notification> received;
    int sender = 0;
    auto token = center.addObserver("didRemovedFonts", nullptr, [&](const Notification& n) { received.push_back(n); });
    center.post("didRemovedFonts", &sender,
                {{"ids", std::vector<std::string>{"a", "b"}},
                 {"count", std::int64_t{2}},
                 {"ratio", 0.5},
                 {"final", true},
                 {"reason", std::string("user")}});
    center.post("appReadyNotification");
    ASSERT_EQ(received.size(), 1u);
    const Notification& n = received[0];
    EXPECT_EQ(n.name, "didRemovedFonts");
    EXPECT_EQ(n.sender, &sender);
    EXPECT_EQ(std::get<std::vector<std::string>>(n.userInfo.at("ids")), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(std::get<std::int64_t>(n.userInfo.at("count")), 2);
    EXPECT_EQ(std::get<double>(n.userInfo.at("ratio")), 0.5);
    EXPECT_EQ(std::get<bool>(n.userInfo.at("final")), true);
    EXPECT_EQ(std::get<std::string>(n.userInfo.at("reason")), "user");
}

TEST(NotificationCenter, SenderFilter)
{
    int a = 0, b = 0;
    struct Case {
        const char* name;
        const void* observed;
        const void* posted;
        bool delivered;
    };
    const Case cases[] = {
        {"any sender, posted by a", nullptr, &a, true},
        {"any sender, posted without", nullptr, nullptr, true},
        {"sender a, posted by a", &a, &a, true},
        {"sender a, posted by b", &a, &b, false},
        {"sender a, posted without", &a, nullptr, false},
    };
    for (const auto& c : cases) {
        NotificationCenter center;
        int calls = 0;
        auto token = center.addObserver("change", c.observed, [&](const Notification&) { ++calls; });
        center.post("change", c.posted);
        EXPECT_EQ(calls, c.delivered ? 1 : 0) << c.name;
    }
}

TEST(NotificationCenter, ObserversRunOldestFirstOnThePostingThread)
{
    NotificationCenter center;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::vector<NotificationCenter::Token> tokens;
    for (int i = 0; i < 4; ++i)
        tokens.push_back(center.addObserver("n", nullptr, [&, i](const Notification&) {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        }));
    std::thread::id poster;
    std::thread([&] {
        poster = std::this_thread::get_id();
        center.post("n");
    }).join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    for (auto id : threads)
        EXPECT_EQ(id, poster);
}

TEST(NotificationCenter, DestroyingTheTokenRemovesTheObserver)
{
    NotificationCenter center;
    int kept = 0, dropped = 0, removed = 0;
    auto keep = center.addObserver("n", nullptr, [&](const Notification&) { ++kept; });
    auto drop = center.addObserver("n", nullptr, [&](const Notification&) { ++dropped; });
    auto remove = center.addObserver("n", nullptr, [&](const Notification&) { ++removed; });
    center.post("n");
    drop.reset();
    remove->remove();
    center.post("n");
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(removed, 1);
}

TEST(NotificationCenter, ReleasingTheTokenReleasesTheHandlersCaptures)
{
    NotificationCenter center;
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    auto token = center.addObserver("n", nullptr, [captured](const Notification&) { ++*captured; });
    captured.reset();
    EXPECT_FALSE(watch.expired());
    token.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(NotificationCenter, HandlersMayChangeObserversAndPostDuringDelivery)
{
    NotificationCenter center;
    std::vector<std::string> log;
    NotificationCenter::Token self, later, added;
    self = center.addObserver("n", nullptr, [&](const Notification&) {
        log.push_back("self");
        self.reset(); // removes itself while running
        later.reset(); // removes an observer whose turn has not come
        added = center.addObserver("n", nullptr, [&](const Notification&) { log.push_back("added"); });
        center.post("nested");
    });
    later = center.addObserver("n", nullptr, [&](const Notification&) { log.push_back("later"); });
    auto nested = center.addObserver("nested", nullptr, [&](const Notification&) { log.push_back("nested"); });
    center.post("n");
    // The observer added during delivery waits for the next post.
    EXPECT_EQ(log, (std::vector<std::string>{"self", "nested"}));
    center.post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"self", "nested", "added"}));
}

TEST(NotificationCenter, AFailingHandlerReachesThePoster)
{
    NotificationCenter center;
    int after = 0;
    auto failing = center.addObserver("n", nullptr, [](const Notification&) { throw std::runtime_error("handler"); });
    auto next = center.addObserver("n", nullptr, [&](const Notification&) { ++after; });
    EXPECT_THROW(center.post("n"), std::runtime_error);
    EXPECT_EQ(after, 0);
}

TEST(NotificationCenter, EmptyNamesAreRefused)
{
    NotificationCenter center;
    EXPECT_THROW(center.post(""), std::invalid_argument);
    EXPECT_THROW((void)center.addObserver("", nullptr, [](const Notification&) {}), std::invalid_argument);
}

TEST(NotificationCenter, TokensMayOutliveTheirCentre)
{
    NotificationCenter::Token token;
    {
        NotificationCenter center;
        token = center.addObserver("n", nullptr, [](const Notification&) {});
    }
    token.reset(); // must not touch the destroyed centre
    SUCCEED();
}

TEST(NotificationCenter, ConcurrentPostsAndObserverChanges)
{
    NotificationCenter center;
    std::atomic<long> calls{0};
    auto steady = center.addObserver("n", nullptr, [&](const Notification&) { ++calls; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                center.post("n");
        });
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                auto token = center.addObserver("n", nullptr, [](const Notification&) {});
                center.post("other");
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(calls.load(), 2000);
}

TEST(NotificationCenter, DefaultCenterResetDropsEveryObserver)
{
    auto& center = NotificationCenter::defaultCenter();
    EXPECT_EQ(&center, &NotificationCenter::defaultCenter());
    int calls = 0;
    auto token = center.addObserver("appReadyNotification", nullptr, [&](const Notification&) { ++calls; });
    center.post("appReadyNotification");
    NotificationCenter::resetDefaultCenter();
    center.post("appReadyNotification");
    EXPECT_EQ(calls, 1);
    token.reset(); // still safe after the reset
}
