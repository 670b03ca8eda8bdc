// The lock of a file: one holder at a time across processes, given up when
// its holder ends however it ends, and never a hang on what is not a file.

#include "base/paths/ProcessLock.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

// Another process that opens the file and locks it (waiting for the lock),
// says so over a pipe, then waits to be killed. After the fork only system
// calls run in the child.
class LockingChild {
public:
    explicit LockingChild(const fs::path& file)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int fd = ::open(file.c_str(), O_RDWR);
            const char answer = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(fds[1], &answer, 1);
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        signal_ = fds[0];
    }
    ~LockingChild()
    {
        kill();
        if (signal_ >= 0)
            ::close(signal_);
    }
    // Waits until the child holds the lock; false when it could not lock.
    bool waitUntilHeld()
    {
        char answer = 0;
        return signal_ >= 0 && ::read(signal_, &answer, 1) == 1 && answer == 'y';
    }
    void kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int signal_ = -1;
};

// Whether another process could lock the file now, without waiting.
bool freeForAnotherProcess(const fs::path& file)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(file.c_str(), O_RDWR);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ProcessLock, OneHolderAtATimeUntilItReleases)
{
    const fs::path file = glyphora::testing::makeTempDir("lock") / "library.sqlite.lock";
    ProcessLock first(file), second(file);
    EXPECT_EQ(first.tryLock(), ProcessLock::State::held);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(first.tryLock(), ProcessLock::State::held);
    EXPECT_EQ(second.tryLock(), ProcessLock::State::heldElsewhere);
    EXPECT_FALSE(freeForAnotherProcess(file));

    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_EQ(second.tryLock(), ProcessLock::State::held);
    EXPECT_EQ(first.tryLock(), ProcessLock::State::heldElsewhere);
    {
        ProcessLock ending(file);
        EXPECT_EQ(ending.tryLock(), ProcessLock::State::heldElsewhere);
    }
    second.release();
    EXPECT_TRUE(freeForAnotherProcess(file));
    // The file stays for the next holder.
    EXPECT_TRUE(fs::exists(file));
}

TEST(ProcessLock, AHolderThatDiesLeavesTheLockFree)
{
    const fs::path file = glyphora::testing::makeTempDir("lock") / "library.sqlite.lock";
    ProcessLock lock(file);
    ASSERT_EQ(lock.tryLock(), ProcessLock::State::held);
    lock.release();

    LockingChild holder(file);
    ASSERT_TRUE(holder.waitUntilHeld());
    EXPECT_EQ(lock.tryLock(), ProcessLock::State::heldElsewhere);
    EXPECT_EQ(lock.tryLock(), ProcessLock::State::heldElsewhere);
    // SIGKILL: nothing of the holder's own runs, the system releases the lock.
    holder.kill();
    EXPECT_EQ(lock.tryLock(), ProcessLock::State::held);
}

TEST(ProcessLock, ProgramsStartedByTheHolderDoNotInheritIt)
{
    const fs::path file = glyphora::testing::makeTempDir("lock") / "library.sqlite.lock";
    ProcessLock lock(file);
    ASSERT_EQ(lock.tryLock(), ProcessLock::State::held);
    // A program the holder starts and that outlives it (a detached start)
    // must not keep the library locked.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Once it runs the new program, what it had from the holder is what exec left it.
    const auto comm = "/proc/" + std::to_string(pid) + "/comm";
    for (int i = 0; i < 500; ++i) {
        std::string name;
        std::ifstream in(comm);
        std::getline(in, name);
        if (name == "sleep")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    lock.release();
    EXPECT_TRUE(freeForAnotherProcess(file));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// What is put in the lock file's place is never opened in a way that waits,
// and never followed out of the folder.
TEST(ProcessLock, AnythingButARegularFileInItsPlaceFailsAtOnce)
{
    const fs::path folder = glyphora::testing::makeTempDir("lock");
    const fs::path regular = folder / "regular";
    glyphora::testing::writeFile(regular, "");
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"named pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"folder", [](const fs::path& path) { fs::create_directory(path); }},
        {"link to a named pipe", [&](const fs::path& path) { fs::create_symlink(fifo, path); }},
        {"link to a regular file", [&](const fs::path& path) { fs::create_symlink(regular, path); }},
        {"link to nothing", [&](const fs::path& path) { fs::create_symlink(folder / "missing", path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".lock");
        c.make(file);
        ProcessLock lock(file);
        EXPECT_EQ(lock.tryLock(), ProcessLock::State::failed);
        EXPECT_FALSE(lock.failure().empty());
        EXPECT_FALSE(lock.held());
    }
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

} // namespace
