// The real program, started many times over one library in a private world:
// however the starts fall, one program opens the library and the others hand
// their files to it and end; a start while the holder of the library is
// still starting or already ending waits for it and never opens the library
// beside it; and what is not a file in the library's place is refused at once.

#include "AppQtTestSupport.h"
#include "ProgramWorld.h"
#include "TestEnvironment.h"
#include "app/qt/InstanceClaim.h"
#include "app/qt/InstanceServer.h"
#include "base/paths/ProcessLock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

using testing::occurrences;
using testing::queryNumber;
using World = testing::ProgramWorld;

// Ends the program as the session does, and checks that it ends cleanly.
void terminate(QProcess& program)
{
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000 * testing::waitScale()));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

TEST(OneProgramPerLibrary, TwentyStartsAtOnceOnAFreshHomeMakeOneProgramAndStoreEachSystemFaceOnce)
{
    World world("twenty-starts");
    constexpr int starts = 20;
    // Every start waits behind one gate, and all go at the same instant:
    // started one by one, the first would be listening before the last
    // asked, and the race would not be run.
    const fs::path gate = world.root() / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    // Read and write: the gate opens without waiting for a reader and stays
    // open for late ones.
    const int gateFd = ::open(gate.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(gateFd, 0);
    for (int i = 0; i < starts; ++i)
        world.startBehind(gate);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return std::all_of(world.processes().begin(), world.processes().end(),
                           [](const auto& process) { return process->state() == QProcess::Running; });
    }));
    // A moment for the shells to reach the gate; late ones go through at once.
    testing::processEventsUntil([] { return false; }, 300);
    const std::string go(starts, 'g');
    ASSERT_EQ(::write(gateFd, go.data(), go.size()), static_cast<ssize_t>(go.size()));
    const auto running = [&] {
        return std::count_if(world.processes().begin(), world.processes().end(),
                             [](const auto& process) { return process->state() != QProcess::NotRunning; });
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return running() <= 1; }, 60000)) << world.log();
    ASSERT_EQ(running(), 1) << world.log();
    for (const auto& process : world.processes()) {
        if (process->state() != QProcess::NotRunning)
            continue;
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Synchronizing done") > 0; }, 60000))
        << world.log();
    // Each hand-over reaches the program (no files: it asks for the window),
    // some perhaps while it is still busy launching.
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return world.logged("Reopen") == static_cast<std::size_t>(starts - 1); }))
        << world.log();
    const std::string log = world.log();
    EXPECT_EQ(occurrences(log, "Handed over to the running program, 0"), static_cast<std::size_t>(starts - 1)) << log;
    // Only the program opened the library.
    EXPECT_EQ(occurrences(log, "App launched"), 1u) << log;
    EXPECT_EQ(occurrences(log, "Could not launch app"), 0u) << log;

    const auto faces = queryNumber(world.library(), "SELECT COUNT(*) FROM \"font\"");
    EXPECT_GT(faces, 0) << "no system font was imported";
    EXPECT_EQ(queryNumber(world.library(), "SELECT COUNT(*) FROM (SELECT DISTINCT b.\"path\", f.\"name\", f.\"digest\" "
                                           "FROM \"font\" f JOIN \"bookmark\" b ON f.\"bookmark\" = b.\"_key\")"),
              faces);
    EXPECT_EQ(queryNumber(world.library(), "SELECT COUNT(*) FROM (SELECT \"path\" FROM \"bookmark\" GROUP BY \"path\" "
                                           "HAVING COUNT(*) > 1)"),
              0);

    for (const auto& process : world.processes())
        if (process->state() != QProcess::NotRunning)
            terminate(*process);
    ::close(gateFd);
}

// The holder of the library (this test) is still starting: it listens only
// a while after the start. The start waits, hands its file over and ends.
TEST(OneProgramPerLibrary, AStartWaitsForAHolderThatListensLate)
{
    World world("late-holder");
    ProcessLock holder(InstanceClaim::lockFileOf(world.library()));
    ASSERT_EQ(holder.tryLock(), ProcessLock::State::held);
    const fs::path font = world.root() / "Sample.otf";
    testing::writeFile(font, "not really a font");
    std::vector<std::vector<fs::path>> requests;
    std::unique_ptr<InstanceServer> server;
    QTimer::singleShot(1500, [&] {
        fs::create_directories(world.socket().parent_path());
        fs::permissions(world.socket().parent_path(), fs::perms::owner_all, fs::perm_options::replace);
        server = std::make_unique<InstanceServer>(
            world.socket(), [&](const std::vector<fs::path>& files) { requests.push_back(files); });
        EXPECT_TRUE(server->listen(holder));
    });

    QProcess& start = world.start({font});
    ASSERT_TRUE(testing::processEventsUntil([&] { return start.state() == QProcess::NotRunning; }));
    EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start.exitCode(), 0);
    ASSERT_TRUE(testing::processEventsUntil([&] { return requests.size() == 1; }));
    EXPECT_EQ(requests[0], std::vector<fs::path>{font});
    EXPECT_EQ(world.logged("Handed over to the running program, 1"), 1u) << world.log();
    EXPECT_EQ(world.logged("App launched"), 0u) << world.log();
    EXPECT_FALSE(fs::exists(world.library()));
}

// The holder ends slowly and no longer listens (this test, which gives the
// lock up a while after the start): the start waits for it and then runs as
// the library's program.
TEST(OneProgramPerLibrary, AStartDuringASlowQuitWaitsAndThenRunsAlone)
{
    World world("slow-quit");
    auto holder = std::make_unique<ProcessLock>(InstanceClaim::lockFileOf(world.library()));
    ASSERT_EQ(holder->tryLock(), ProcessLock::State::held);
    QProcess& start = world.start();
    // However long the start takes to come this far (under the sanitizers,
    // seconds), it finds the lock held and nobody listening, and waits.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return world.logged("The library's program does not listen: waiting for it") > 0;
    })) << world.log();
    // Nothing opened the library while the lock was held.
    EXPECT_FALSE(fs::exists(world.library()));
    EXPECT_EQ(world.logged("App launched"), 0u);
    holder.reset();
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("App launched") > 0; })) << world.log();
    EXPECT_EQ(start.state(), QProcess::Running);
    EXPECT_TRUE(fs::exists(world.library()));
    EXPECT_EQ(world.logged("The library's program does not listen: waiting for it"), 1u) << world.log();
    terminate(start);
}

// The real program asked to end while a second start comes: the second
// either hands over before the first stops listening or waits for it to
// end; it never opens the library while the first still runs.
TEST(OneProgramPerLibrary, AStartWhileTheProgramQuitsNeverOpensTheLibraryBesideIt)
{
    World world("quit-and-start");
    QProcess& first = world.start();
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return fs::exists(world.socket()) && world.logged("App launched") > 0;
    })) << world.log();
    first.terminate();
    QProcess& second = world.start();
    ASSERT_TRUE(testing::processEventsUntil([&] { return first.state() == QProcess::NotRunning; }));
    EXPECT_EQ(first.exitCode(), 0);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return second.state() == QProcess::NotRunning || world.logged("App launched") == 2;
    })) << world.log();
    const std::string log = world.log();
    if (second.state() == QProcess::NotRunning) {
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(occurrences(log, "Handed over to the running program"), 1u) << log;
        return;
    }
    // The second launched only after the first had ended: its clean-up
    // done or, when the clean-up outlasted the signal's grace (the first
    // still importing the system's fonts, as under the sanitizers), ended
    // with the process.
    auto ended = log.find("Termination cleanup done");
    if (ended == std::string::npos)
        ended = log.find("The quit did not end in time: ending the process");
    ASSERT_NE(ended, std::string::npos) << log;
    EXPECT_GT(log.rfind("App launched"), ended) << log;
    terminate(second);
}

// The holder of the library never answers (this test holds the lock and
// never listens): after its wait the start says so and ends without ever
// opening the library.
TEST(OneProgramPerLibrary, AStartThatGetsNoAnswerSaysSoAndLeavesTheLibraryAlone)
{
    World world("silent-holder");
    ProcessLock holder(InstanceClaim::lockFileOf(world.library()));
    ASSERT_EQ(holder.tryLock(), ProcessLock::State::held);
    QProcess& start = world.start();
    const int wait = static_cast<int>(InstanceClaim::defaultWait.count());
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return world.logged("Not started: the library's program did not answer") > 0; }, wait + 20000))
        << world.log();
    EXPECT_EQ(world.logged("App launched"), 0u) << world.log();
    EXPECT_FALSE(fs::exists(world.library()));
    // The alert waits for its answer; the session's SIGTERM ends the start.
    start.terminate();
    EXPECT_TRUE(start.waitForFinished(20000 * testing::waitScale()));
}

// A named pipe in the library's place once held the start until something
// wrote to it, and SIGTERM was not acted on. It is refused at once, told in
// the launch alert and the log, and the program ends when asked.
TEST(OneProgramPerLibrary, ANamedPipeInTheLibrarysPlaceIsRefusedAndTheProgramStillEnds)
{
    World world("fifo-library");
    ASSERT_EQ(::mkfifo(world.library().c_str(), 0600), 0);
    QProcess& start = world.start();
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Could not launch app") > 0; }))
        << world.log();
    EXPECT_EQ(world.logged("The library is not a regular file"), 1u) << world.log();
    EXPECT_EQ(start.state(), QProcess::Running);
    terminate(start);
    EXPECT_TRUE(fs::is_fifo(world.library()));
}

} // namespace
} // namespace glyphora
