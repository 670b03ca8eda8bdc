// Finished renders are handed to the main thread at most once a frame: the
// first after a pause at once, those close behind it together at the
// frame's end, in the order they finished; one that finishes while others
// are under way waits for them, a frame at most.

#include "preview/RenderDeliveries.h"

#include "base/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {

struct Installed {
    std::string name;
    std::chrono::steady_clock::time_point at;
};

} // namespace

namespace {

// No hand-over in the last frame: one still due from earlier work comes
// first, then a frame passes.
void waitOutTheFrame()
{
    std::this_thread::sleep_for(renderDeliveries::frame + 5ms);
    drainMainQueue();
    std::this_thread::sleep_for(renderDeliveries::frame + 5ms);
}

} // namespace

TEST(RenderDeliveries, TheFirstAfterAPauseComesAtOnceAndThoseBehindItWaitForTheFrame)
{
    std::vector<Installed> installed;
    auto install = [&installed](std::string name) {
        return [&installed, name] { installed.push_back({name, std::chrono::steady_clock::now()}); };
    };
    waitOutTheFrame();

    renderDeliveries::post(install("first"));
    drainMainQueue();
    ASSERT_EQ(installed.size(), 1u) << "the first render after a pause waits for nothing";

    // Two more finish on a render thread, well within the frame.
    std::thread([&] {
        renderDeliveries::post(install("second"));
        renderDeliveries::post(install("third"));
    }).join();
    ASSERT_TRUE(drainMainQueue([&] { return installed.size() == 3; }, 20s));
    EXPECT_EQ(installed[1].name, "second");
    EXPECT_EQ(installed[2].name, "third");
    EXPECT_GE(installed[1].at - installed[0].at, renderDeliveries::frame)
        << "a render finished within a frame of the last hand-over waits for the frame's end";

    // After a pause, the next one comes at once again.
    std::this_thread::sleep_for(renderDeliveries::frame + 5ms);
    renderDeliveries::post(install("after a pause"));
    drainMainQueue();
    ASSERT_EQ(installed.size(), 4u);
    EXPECT_EQ(installed[3].name, "after a pause");
}

TEST(RenderDeliveries, ARenderFinishedWhileOthersAreUnderWayWaitsForThem)
{
    std::vector<std::string> installed;
    waitOutTheFrame();
    renderDeliveries::started();
    renderDeliveries::started();
    renderDeliveries::started();
    const auto posted = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point firstAt;
    renderDeliveries::post([&] {
        installed.push_back("first");
        firstAt = std::chrono::steady_clock::now();
    });
    drainMainQueue();
    if (!installed.empty())
        EXPECT_GE(firstAt - posted, renderDeliveries::frame) << "handed over before the others ended or a frame passed";

    // One of the others draws nothing; the last one comes, and both
    // finished renders are handed over, in the order they finished.
    renderDeliveries::finished();
    renderDeliveries::post([&] { installed.push_back("second"); });
    ASSERT_TRUE(drainMainQueue([&] { return installed.size() == 2; }, 20s));
    EXPECT_EQ(installed, (std::vector<std::string>{"first", "second"}));
}

TEST(RenderDeliveries, OneWaitsAFrameAtMostForRendersThatDoNotEnd)
{
    std::vector<std::string> installed;
    waitOutTheFrame();
    renderDeliveries::started();
    renderDeliveries::started();
    renderDeliveries::post([&] { installed.push_back("finished"); });
    ASSERT_TRUE(drainMainQueue([&] { return !installed.empty(); }, 20s));
    renderDeliveries::finished();
}
