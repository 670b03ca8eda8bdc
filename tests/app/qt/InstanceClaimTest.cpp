// A start's place: the library's program when it takes the lock; else it
// hands its files to the holder, waiting for one that is starting (not yet
// listening) or ending (no longer listening), and gives up after the wait.

#include "AppQtTestSupport.h"
#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "app/qt/InstanceClaim.h"
#include "app/qt/InstanceServer.h"
#include "base/paths/ProcessLock.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <functional>
#include <future>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class InstanceClaimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testing::makeTempDir("claim");
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        socket = folder / "instance";
        library = folder / "library.sqlite";
        font = folder / "Sample.otf";
        testing::writeFile(font, "font");
    }

    // The holder: this process, which takes the lock before the start.
    std::unique_ptr<InstanceServer> serve()
    {
        auto server = std::make_unique<InstanceServer>(
            socket, [this](const std::vector<fs::path>& paths) { requests.push_back(paths); });
        EXPECT_TRUE(server->listen(*holder));
        return server;
    }

    // Claims on another thread while this one runs the holder's event loop.
    InstanceClaim::Outcome claim(std::chrono::milliseconds wait, std::chrono::milliseconds* took = nullptr)
    {
        ProcessLock lock(InstanceClaim::lockFileOf(library));
        const auto start = std::chrono::steady_clock::now();
        auto outcome = std::async(std::launch::async, [&] {
            return InstanceClaim::claim(lock, socket, {font}, wait);
        });
        const bool ended = testing::processEventsUntil(
            [&] { return outcome.wait_for(0s) == std::future_status::ready; }, 20000);
        EXPECT_TRUE(ended);
        const auto result = outcome.get();
        if (took)
            *took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // The claim's lock ends with it: a start that became the holder gave
        // it up again, so the cases below find the file free.
        claimedLock = lock.held();
        return result;
    }

    fs::path folder, socket, library, font;
    std::unique_ptr<ProcessLock> holder;
    std::vector<std::vector<fs::path>> requests;
    bool claimedLock = false;
};

TEST_F(InstanceClaimTest, TheLockBesideTheLibraryIsTheProgramsPlace)
{
    EXPECT_EQ(InstanceClaim::lockFileOf(library), folder / "library.sqlite.lock");
    EXPECT_EQ(claim(5s), InstanceClaim::Outcome::holder);
    EXPECT_TRUE(claimedLock);
    EXPECT_TRUE(requests.empty());
}

TEST_F(InstanceClaimTest, AStartHandsItsFilesToTheHolderWhenItListens)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds listensAfter;
    };
    const Case cases[] = {
        {"listening", 0ms},
        // Still starting: the start waits for its socket.
        {"listening late", 600ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        holder = std::make_unique<ProcessLock>(InstanceClaim::lockFileOf(library));
        ASSERT_EQ(holder->tryLock(), ProcessLock::State::held);
        std::unique_ptr<InstanceServer> server;
        if (c.listensAfter == 0ms)
            server = serve();
        else
            QTimer::singleShot(c.listensAfter, [&] { server = serve(); });
        EXPECT_EQ(claim(10s), InstanceClaim::Outcome::handedOver);
        EXPECT_FALSE(claimedLock);
        ASSERT_TRUE(testing::processEventsUntil([&] { return requests.size() == 1; }));
        EXPECT_EQ(requests[0], std::vector<fs::path>{font});
        server.reset();
        holder.reset();
    }
}

// The holder ends without ever listening again (a slow quit): the start
// takes the lock once it is given up and runs as the program.
TEST_F(InstanceClaimTest, AHolderThatEndsMeanwhileLeavesTheStartThePlace)
{
    holder = std::make_unique<ProcessLock>(InstanceClaim::lockFileOf(library));
    ASSERT_EQ(holder->tryLock(), ProcessLock::State::held);
    QTimer::singleShot(600ms, [&] { holder.reset(); });
    std::chrono::milliseconds took{};
    EXPECT_EQ(claim(10s, &took), InstanceClaim::Outcome::holder);
    EXPECT_TRUE(claimedLock);
    EXPECT_GE(took, 600ms);
    EXPECT_TRUE(requests.empty());
}

TEST_F(InstanceClaimTest, AHolderThatNeverAnswersEndsTheWaitWithoutTheLock)
{
    testing::LogCapture log;
    holder = std::make_unique<ProcessLock>(InstanceClaim::lockFileOf(library));
    ASSERT_EQ(holder->tryLock(), ProcessLock::State::held);
    std::chrono::milliseconds took{};
    EXPECT_EQ(claim(700ms, &took), InstanceClaim::Outcome::noAnswer);
    EXPECT_FALSE(claimedLock);
    EXPECT_GE(took, 700ms);
    EXPECT_EQ(log.count("The library's program did not answer"), 1u);
    EXPECT_FALSE(fs::exists(library));
}

TEST_F(InstanceClaimTest, ALockFileThatCannotBeUsedIsReportedAtOnce)
{
    testing::LogCapture log;
    fs::create_directory(InstanceClaim::lockFileOf(library));
    EXPECT_EQ(claim(10s), InstanceClaim::Outcome::lockFailed);
    EXPECT_FALSE(claimedLock);
    EXPECT_EQ(log.count("Could not take the library's lock"), 1u);
}

} // namespace
} // namespace glyphora
