// An unpack killed at any moment (SIGKILL) leaves the family's folder as it
// was or as the whole package makes it, and the staging folder it leaves
// behind does not survive what the next start runs.

#include "KillableChild.h"
#include "TestEnvironment.h"
#include "ZipFixture.h"
#include "remote/FamilyPackage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace glyphora {

namespace fs = std::filesystem;

namespace {

// Every file below the folder with its bytes, as one text.
std::string folderState(const fs::path& folder)
{
    std::string state;
    for (const auto& path : testing::listTree(folder))
        state += path + "=" + (path.back() == '/' ? std::string() : testing::readWholeFile(folder / path)) + "\n";
    return state;
}

} // namespace

TEST(UnpackKill, AnUnpackKilledAtAnyMomentLeavesTheFolderBeforeOrAfterAndNoStagingFolder)
{
    const fs::path root = testing::makeTempDir("unpack-kill");
    const fs::path archive = root / "package.zip";
    // Enough to unpack for a while: many entries of incompressible bytes.
    std::mt19937 bytes(7);
    std::vector<testing::ZipEntrySpec> entries;
    for (int i = 0; i < 400; ++i) {
        std::string content(64 * 1024, '\0');
        for (auto& c : content)
            c = static_cast<char>(bytes());
        entries.push_back({"static/Kill-" + std::to_string(i) + ".ttf", std::move(content)});
    }
    testing::writeZip(archive, entries);

    const auto fresh = [&](const fs::path& sync) {
        fs::remove_all(sync);
        fs::create_directories(sync / "kill-sans");
        testing::writeWholeFile(sync / "kill-sans" / "Old.ttf", "old font");
    };
    const fs::path referenceSync = root / "reference";
    fresh(referenceSync);
    const std::string before = folderState(referenceSync / "kill-sans");
    const auto started = std::chrono::steady_clock::now();
    {
        testing::KillableChild child({GLYPHORA_UNPACK_CHILD, archive.string(), (referenceSync / "kill-sans").string()});
        ASSERT_EQ(child.readLine(), "ready");
        ASSERT_EQ(child.readLine(), "done");
    }
    const auto duration = std::chrono::steady_clock::now() - started;
    const std::string after = folderState(referenceSync / "kill-sans");
    ASSERT_NE(before, after);

    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(duration).count() + 1;
    int between = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round << ", seed " << seed);
        const fs::path sync = root / ("sync-" + std::to_string(round));
        fresh(sync);
        {
            testing::KillableChild child({GLYPHORA_UNPACK_CHILD, archive.string(), (sync / "kill-sans").string()});
            ASSERT_EQ(child.readLine(), "ready");
            std::this_thread::sleep_for(std::chrono::microseconds(random() % span));
            child.kill();
        }
        const std::string state = folderState(sync / "kill-sans");
        if (state != before && state != after)
            ++between;
        // What the next start runs before any sync.
        FamilyPackage::removeStagingFolders(sync);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(sync))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"kill-sans"});
    }
    EXPECT_EQ(between, 0);
}

} // namespace glyphora
