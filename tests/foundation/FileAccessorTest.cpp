#include "foundation/FileAccessor.h"

#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Records the system calls the accessor makes; refuses the paths it is told to.
class RecordingBackend final : public FileAccessBackend {
public:
    bool startAccessing(const fs::path& path, FileAccessScope scope) override
    {
        std::lock_guard hold(mutex_);
        calls_.push_back("start " + path.string() + (scope == FileAccessScope::readWrite ? " rw" : ""));
        if (throws_.count(path))
            throw std::runtime_error("the system could not say");
        return !refused_.count(path);
    }
    void stopAccessing(const fs::path& path) override
    {
        std::lock_guard hold(mutex_);
        calls_.push_back("stop " + path.string());
    }
    void refuse(const fs::path& path, bool refused = true)
    {
        std::lock_guard hold(mutex_);
        refused ? (void)refused_.insert(path) : (void)refused_.erase(path);
    }
    void throwOn(const fs::path& path, bool throws = true)
    {
        std::lock_guard hold(mutex_);
        throws ? (void)throws_.insert(path) : (void)throws_.erase(path);
    }
    std::vector<std::string> calls()
    {
        std::lock_guard hold(mutex_);
        return calls_;
    }
    void clear()
    {
        std::lock_guard hold(mutex_);
        calls_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
    std::set<fs::path> refused_;
    std::set<fs::path> throws_;
};

class FileAccessorTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
    FileAccessor accessor{backend};
};

} // namespace

TEST_F(FileAccessorTest, SystemIsAskedOnlyByTheFirstHolderAndReleasedByTheLast)
{
    EXPECT_TRUE(accessor.startAccessing("/fonts/a.otf"));
    EXPECT_TRUE(accessor.startAccessing("/fonts/a.otf"));
    EXPECT_EQ(accessor.holderCount("/fonts/a.otf"), 2);
    accessor.stopAccessing("/fonts/a.otf");
    EXPECT_THAT(backend->calls(), ElementsAre("start /fonts/a.otf"));
    accessor.stopAccessing("/fonts/a.otf");
    EXPECT_THAT(backend->calls(), ElementsAre("start /fonts/a.otf", "stop /fonts/a.otf"));
    EXPECT_EQ(accessor.accessedCount(), 0u);
}

TEST_F(FileAccessorTest, GivingBackWhatWasNeverTakenDoesNothing)
{
    accessor.stopAccessing("/fonts/never.otf");
    accessor.stopAccessing(std::vector<fs::path>{"/fonts/never.otf", "/fonts/other.otf"});
    EXPECT_THAT(backend->calls(), IsEmpty());
    EXPECT_EQ(accessor.accessedCount(), 0u);
    // And the count did not go below zero: one start still opens it.
    EXPECT_TRUE(accessor.startAccessing("/fonts/never.otf"));
    EXPECT_THAT(backend->calls(), ElementsAre("start /fonts/never.otf"));
}

TEST_F(FileAccessorTest, RefusedStartIsRolledBackAndTriedAgainNextTime)
{
    accessor.startAccessing("/fonts/held.otf");
    backend->refuse("/fonts/locked.otf");

    EXPECT_FALSE(accessor.startAccessing("/fonts/locked.otf"));
    EXPECT_EQ(accessor.accessedCount(), 1u);
    EXPECT_EQ(accessor.holderCount("/fonts/locked.otf"), 0);
    // The refusal held nothing, so the matching stop has nothing to close.
    accessor.stopAccessing("/fonts/locked.otf");

    backend->refuse("/fonts/locked.otf", false);
    EXPECT_TRUE(accessor.startAccessing("/fonts/locked.otf"));
    EXPECT_THAT(backend->calls(),
                ElementsAre("start /fonts/held.otf", "start /fonts/locked.otf", "start /fonts/locked.otf"));
    EXPECT_EQ(accessor.accessedCount(), 2u);
}

TEST_F(FileAccessorTest, AStartThatThrowsHoldsNothingAndIsAskedAgainNextTime)
{
    backend->throwOn("/fonts/odd.otf");
    EXPECT_THROW(accessor.startAccessing("/fonts/odd.otf"), std::runtime_error);
    EXPECT_EQ(accessor.holderCount("/fonts/odd.otf"), 0);
    EXPECT_EQ(accessor.accessedCount(), 0u);

    // Had the failed start stayed counted, this one would be answered
    // without asking the system, and the file never opened.
    backend->throwOn("/fonts/odd.otf", false);
    EXPECT_TRUE(accessor.startAccessing("/fonts/odd.otf"));
    EXPECT_THAT(backend->calls(), ElementsAre("start /fonts/odd.otf", "start /fonts/odd.otf"));
    accessor.stopAccessing("/fonts/odd.otf");
    EXPECT_THAT(backend->calls(), ElementsAre("start /fonts/odd.otf", "start /fonts/odd.otf", "stop /fonts/odd.otf"));
}

TEST_F(FileAccessorTest, MarkedPathsAreCountedWithoutStartingAndClosedByTheirStop)
{
    accessor.startAccessing("/fonts/b.otf");
    backend->clear();

    auto firstHeld = accessor.markAccessed(std::vector<fs::path>{"/fonts/a.otf", "/fonts/b.otf", "/fonts/c.otf"});
    EXPECT_THAT(firstHeld, ElementsAre("/fonts/a.otf", "/fonts/c.otf"));
    EXPECT_THAT(backend->calls(), IsEmpty());
    EXPECT_EQ(accessor.holderCount("/fonts/b.otf"), 2);

    accessor.stopAccessing("/fonts/a.otf");
    EXPECT_THAT(backend->calls(), ElementsAre("stop /fonts/a.otf"));

    EXPECT_TRUE(accessor.markAccessed(fs::path("/fonts/d.otf")));
    EXPECT_FALSE(accessor.markAccessed(fs::path("/fonts/d.otf")));
    EXPECT_EQ(accessor.holderCount("/fonts/d.otf"), 2);
}

TEST_F(FileAccessorTest, StoppingAListReleasesEachOnceAndClosesOnlyTheLastHolders)
{
    for (int i = 0; i < 3; ++i)
        accessor.startAccessing("/fonts/shared.otf");
    accessor.startAccessing("/fonts/single.otf");
    backend->clear();

    accessor.stopAccessing(std::vector<fs::path>{"/fonts/shared.otf", "/fonts/single.otf", "/fonts/unheld.otf"});
    EXPECT_EQ(accessor.holderCount("/fonts/shared.otf"), 2);
    EXPECT_EQ(accessor.holderCount("/fonts/single.otf"), 0);
    EXPECT_THAT(backend->calls(), ElementsAre("stop /fonts/single.otf"));

    // A path listed twice gives back two holders.
    accessor.stopAccessing(std::vector<fs::path>{"/fonts/shared.otf", "/fonts/shared.otf"});
    EXPECT_THAT(backend->calls(), ElementsAre("stop /fonts/single.otf", "stop /fonts/shared.otf"));
    EXPECT_EQ(accessor.accessedCount(), 0u);
}

TEST_F(FileAccessorTest, StopAccessingUnheldClosesOnlyWhatNobodyHolds)
{
    accessor.startAccessing("/drop/held.otf");
    accessor.startAccessing("/drop/held.otf");
    backend->clear();

    accessor.stopAccessingUnheld(std::vector<fs::path>{"/drop/held.otf", "/drop/loose.otf"});
    EXPECT_THAT(backend->calls(), ElementsAre("stop /drop/loose.otf"));
    EXPECT_EQ(accessor.holderCount("/drop/held.otf"), 2);
    EXPECT_EQ(accessor.holderCount("/drop/loose.otf"), 0);
}

TEST_F(FileAccessorTest, SpellingsOfOnePathShareOneCount)
{
    const fs::path cwd = fs::current_path();
    struct Case {
        fs::path spelling;
        fs::path key;
    };
    const Case cases[] = {
        {"/fonts/a.otf", "/fonts/a.otf"},
        {"/fonts//a.otf", "/fonts/a.otf"},
        {"/fonts/./a.otf", "/fonts/a.otf"},
        {"/fonts/dir/", "/fonts/dir"},
        {"relative/b.otf", cwd / "relative/b.otf"},
        {"./relative/b.otf", cwd / "relative/b.otf"},
        // ".." is kept: through a link it may lead elsewhere than the text suggests.
        {"/fonts/link/../a.otf", "/fonts/link/../a.otf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spelling.string());
        backend->clear();
        EXPECT_TRUE(accessor.startAccessing(c.spelling));
        EXPECT_EQ(accessor.holderCount(c.key), 1);
        accessor.stopAccessing(c.key);
        EXPECT_THAT(backend->calls(), ElementsAre("start " + c.key.string(), "stop " + c.key.string()));
        EXPECT_EQ(accessor.accessedCount(), 0u);
    }
}

TEST_F(FileAccessorTest, EmptyPathIsNeverHeld)
{
    // An empty path would otherwise be counted as the working folder.
    EXPECT_FALSE(accessor.startAccessing(fs::path()));
    EXPECT_THAT(accessor.markAccessed(std::vector<fs::path>{fs::path()}), IsEmpty());
    accessor.stopAccessingUnheld(std::vector<fs::path>{fs::path()});
    EXPECT_THAT(backend->calls(), IsEmpty());
    EXPECT_EQ(accessor.accessedCount(), 0u);
}

TEST_F(FileAccessorTest, WritableScopeReachesTheSystemCall)
{
    accessor.startAccessing("/fonts/a.otf", FileAccessScope::readWrite);
    EXPECT_THAT(backend->calls(), ElementsAre("start /fonts/a.otf rw"));
}

TEST_F(FileAccessorTest, ConcurrentHoldersLeaveNothingHeldAndCallsBalanced)
{
    const std::vector<fs::path> paths = {"/fonts/a.otf", "/fonts/b.otf", "/fonts/c.otf"};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const auto& path = paths[static_cast<size_t>(i + t) % paths.size()];
                if (i % 3 == 0) {
                    accessor.markAccessed(std::vector<fs::path>{path});
                    accessor.stopAccessing(std::vector<fs::path>{path});
                } else {
                    ASSERT_TRUE(accessor.startAccessing(path));
                    accessor.stopAccessing(path);
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(accessor.accessedCount(), 0u);
    // Every path that was opened was closed again; a marked path's release
    // closes too, so stops may outnumber starts but never the other way.
    for (const auto& path : paths) {
        size_t starts = 0, stops = 0;
        for (const auto& call : backend->calls()) {
            starts += call == "start " + path.string();
            stops += call == "stop " + path.string();
        }
        EXPECT_GE(stops, starts) << path;
        EXPECT_GT(stops, 0u) << path;
    }
}

TEST(SystemFileAccessBackend, RefusesWhatCannotBeReadAndKeepsNothingHeld)
{
    auto dir = glyphora::testing::makeTempDir("access");
    glyphora::testing::writeFile(dir / "font.otf", "OTTO");
    FileAccessor accessor;

    EXPECT_TRUE(accessor.startAccessing(dir / "font.otf"));
    EXPECT_TRUE(accessor.startAccessing(dir, FileAccessScope::readWrite));
    EXPECT_FALSE(accessor.startAccessing(dir / "missing.otf"));
    EXPECT_FALSE(accessor.startAccessing(dir / "missing.otf", FileAccessScope::readWrite));
    EXPECT_EQ(accessor.accessedCount(), 2u);
    accessor.stopAccessing(std::vector<fs::path>{dir / "font.otf", dir});
    EXPECT_EQ(accessor.accessedCount(), 0u);
}

// The backend itself: the empty path names nothing; a file that is there
// but cannot be read is refused like a missing one, and a file that can be
// read but not written is refused only for writing.
TEST(SystemFileAccessBackend, AnswersWhatThisProcessMayDoWithTheFile)
{
    auto dir = glyphora::testing::makeTempDir("access-modes");
    glyphora::testing::writeFile(dir / "font.otf", "OTTO");
    SystemFileAccessBackend backend;
    EXPECT_FALSE(backend.startAccessing(fs::path(), FileAccessScope::read));
    EXPECT_TRUE(backend.startAccessing(dir / "font.otf", FileAccessScope::read));
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads and writes every file";
    glyphora::testing::writeFile(dir / "closed.otf", "OTTO");
    fs::permissions(dir / "closed.otf", fs::perms::none);
    glyphora::testing::writeFile(dir / "read-only.otf", "OTTO");
    fs::permissions(dir / "read-only.otf", fs::perms::owner_read);
    EXPECT_FALSE(backend.startAccessing(dir / "closed.otf", FileAccessScope::read));
    EXPECT_TRUE(backend.startAccessing(dir / "read-only.otf", FileAccessScope::read));
    EXPECT_FALSE(backend.startAccessing(dir / "read-only.otf", FileAccessScope::readWrite));
    fs::permissions(dir / "closed.otf", fs::perms::owner_all);
    fs::permissions(dir / "read-only.otf", fs::perms::owner_all);
}
