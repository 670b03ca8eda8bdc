// Render requests of a preview: only the newest request installs its result
// and runs its completion, a destroyed owner gets nothing, grouped jobs wait
// for their group, and a forced re-measurement lasts until it is installed.

#include "preview/PreviewRequests.h"

#include "base/dispatch/DispatchSemaphore.h"
#include "base/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {

constexpr auto requestsHangGuard = 20s;

// What reached the main thread, in order.
struct Delivered {
    std::vector<std::string> events;

    PreviewRequests<int>::Install install()
    {
        return [this](int value) { events.push_back("install " + std::to_string(value)); };
    }
    PreviewRequests<int>::Completion completion(const std::string& name)
    {
        return [this, name] { events.push_back("done " + name); };
    }
};

PreviewRequests<int>::Work immediately(int value)
{
    return [value](const PreviewTicket&) { return std::optional<int>(value); };
}

// Runs the stack's group and waits (off the main queue) until every grouped
// job has returned, so that their hand-overs are queued but not yet run.
void runGroupAndWait(StackController& stack)
{
    DispatchSemaphore finished(0);
    stack.runGroup([&finished] { finished.signal(); });
    ASSERT_TRUE(finished.wait(requestsHangGuard));
}

} // namespace

TEST(PreviewRequestsTest, ASecondRequestStopsTheFirstJob)
{
    Delivered delivered;
    PreviewRequests<int> requests; // the shared render stack
    DispatchSemaphore running(0);
    DispatchSemaphore replaced(0);
    DispatchSemaphore firstReturned(0);
    std::atomic<bool> sawInvalid = false;
    requests.request(
        [&](const PreviewTicket& ticket) {
            running.signal();
            replaced.wait();
            sawInvalid = ticket.isInvalid();
            firstReturned.signal();
            return std::optional<int>(1); // drawn anyway: the result must still be dropped
        },
        delivered.install(), delivered.completion("first"));
    ASSERT_TRUE(running.wait(requestsHangGuard));
    requests.request(immediately(2), delivered.install(), delivered.completion("second"));
    replaced.signal();

    ASSERT_TRUE(drainMainQueue([&] { return !delivered.events.empty(); }, requestsHangGuard));
    // The second job may be handed over before the first one returns.
    ASSERT_TRUE(firstReturned.wait(requestsHangGuard));
    drainMainQueue();
    EXPECT_TRUE(sawInvalid);
    EXPECT_EQ(delivered.events, (std::vector<std::string>{"install 2", "done second"}));
}

TEST(PreviewRequestsTest, AResultAlreadyHandedOverIsDroppedByANewerRequest)
{
    StackController stack(4, "preview-requests-test");
    Delivered delivered;
    PreviewRequests<int> requests(stack);
    requests.request(immediately(1), delivered.install(), delivered.completion("first"), false, true);
    runGroupAndWait(stack);
    requests.request(immediately(2), delivered.install(), delivered.completion("second"));
    ASSERT_TRUE(drainMainQueue([&] { return delivered.events.size() >= 2; }, requestsHangGuard));
    drainMainQueue();
    EXPECT_EQ(delivered.events, (std::vector<std::string>{"install 2", "done second"}));
}

TEST(PreviewRequestsTest, ADestroyedOwnerGetsNothing)
{
    StackController stack(4, "preview-requests-test");
    Delivered delivered;
    std::shared_ptr<PreviewTicket> ticket;
    {
        PreviewRequests<int> requests(stack);
        requests.request(immediately(1), delivered.install(), delivered.completion("queued"), false, true);
        ticket = requests.ticket();
        runGroupAndWait(stack); // the hand-over is queued
    }
    EXPECT_TRUE(ticket->isInvalid());

    // Destroyed before its job ran.
    DispatchSemaphore ran(0);
    {
        PreviewRequests<int> requests(stack);
        requests.request(
            [&](const PreviewTicket&) {
                ran.signal();
                return std::optional<int>(2);
            },
            delivered.install(), delivered.completion("pending"), false, true);
    }
    runGroupAndWait(stack);
    // Hand-overs close together wait for the end of a frame: long enough
    // for any to come.
    drainMainQueueUntil(std::chrono::steady_clock::now() + 3 * renderDeliveries::frame);
    EXPECT_FALSE(ran.wait(0s)) << "a job whose ticket is stale does not draw";
    EXPECT_TRUE(delivered.events.empty());
}

TEST(PreviewRequestsTest, GroupedJobsWaitForTheGroup)
{
    StackController stack(4, "preview-requests-test");
    Delivered delivered;
    std::atomic<bool> groupedRan = false;
    PreviewRequests<int> grouped(stack);
    PreviewRequests<int> single(stack);
    grouped.request(
        [&](const PreviewTicket&) {
            groupedRan = true;
            return std::optional<int>(1);
        },
        delivered.install(), delivered.completion("grouped"), false, true);
    single.request(immediately(2), delivered.install(), delivered.completion("single"));
    ASSERT_TRUE(drainMainQueue([&] { return delivered.events.size() == 2; }, requestsHangGuard));
    EXPECT_FALSE(groupedRan);

    // Then the group's jobs are handed over; its completion may come
    // first, since the hand-over waits for the end of a frame.
    stack.runGroup([&] { DispatchQueue::main().async([&] { delivered.events.push_back("group"); }); });
    ASSERT_TRUE(drainMainQueue([&] { return delivered.events.size() == 5; }, requestsHangGuard));
    std::erase(delivered.events, "group");
    EXPECT_EQ(delivered.events, (std::vector<std::string>{"install 2", "done single", "install 1", "done grouped"}));
}

TEST(PreviewRequestsTest, ForcedMeasurementLastsUntilInstalled)
{
    StackController stack(4, "preview-requests-test");
    Delivered delivered;
    PreviewRequests<int> requests(stack);
    std::vector<bool> forced;
    auto recordForce = [&](int value) {
        return [&forced, value](const PreviewTicket& ticket) {
            forced.push_back(ticket.forceRecalcSize());
            return std::optional<int>(value);
        };
    };
    requests.request(recordForce(1), delivered.install(), nullptr, true, true);
    requests.request(recordForce(2), delivered.install(), nullptr, false, true);
    EXPECT_TRUE(requests.ticket()->forceRecalcSize()) << "inherited from the replaced request";
    runGroupAndWait(stack); // only the second job draws: the first ticket is stale
    ASSERT_TRUE(drainMainQueue([&] { return !delivered.events.empty(); }, requestsHangGuard));
    EXPECT_EQ(forced, std::vector<bool>{true});
    EXPECT_FALSE(requests.ticket()->forceRecalcSize()) << "cleared by the installed render";

    requests.request(recordForce(3), delivered.install(), nullptr, false, true);
    EXPECT_FALSE(requests.ticket()->forceRecalcSize());
    runGroupAndWait(stack);
    ASSERT_TRUE(drainMainQueue([&] { return delivered.events.size() == 2; }, requestsHangGuard));
    EXPECT_EQ(delivered.events, (std::vector<std::string>{"install 2", "install 3"}));
}
