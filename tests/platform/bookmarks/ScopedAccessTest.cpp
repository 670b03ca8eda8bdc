#include "platform/bookmarks/ScopedAccess.h"

#include "foundation/FileAccessor.h"

#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using glyphora::testing::makeTempDir;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;

TEST(ScopedAccess, IsGrantedForEveryNamedItem)
{
    fs::path dir = makeTempDir("access");
    writeFile(dir / "Serif.otf", "OTTO");
    ScopedAccess access;
    EXPECT_TRUE(access.startAccessing(dir / "Serif.otf"));
    EXPECT_TRUE(access.startAccessing(dir, FileAccessScope::readWrite));
    // Nothing guards an item on Linux, not even one that is not there yet.
    EXPECT_TRUE(access.startAccessing(dir / "Later.otf"));
    EXPECT_FALSE(access.startAccessing(fs::path()));
    EXPECT_EQ(access.openCount(), 3u);
}

TEST(ScopedAccess, CountsStartsUntilEachIsGivenBack)
{
    ScopedAccess access;
    const fs::path font = "/srv/fonts/Serif.otf";

    access.startAccessing(font);
    access.startAccessing("/srv/fonts/./Serif.otf");
    access.startAccessing("/srv//fonts/Serif.otf/");
    EXPECT_EQ(access.accessCount(font), 3);
    EXPECT_EQ(access.openCount(), 1u);

    access.stopAccessing(font);
    EXPECT_EQ(access.accessCount(font), 2);
    access.stopAccessing(font);
    access.stopAccessing(font);
    EXPECT_EQ(access.accessCount(font), 0);
    EXPECT_EQ(access.openCount(), 0u);

    // A stop without a start takes nothing away from a later start.
    access.stopAccessing(font);
    access.stopAccessing("/never/started");
    access.startAccessing(font);
    EXPECT_EQ(access.accessCount(font), 1);
}

TEST(ScopedAccess, RelativePathsCountAsTheirAbsoluteItem)
{
    fs::path dir = fs::canonical(makeTempDir("relative"));
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    ScopedAccess access;
    access.startAccessing("Mono.ttf");
    fs::current_path(previous);
    EXPECT_EQ(access.accessCount(dir / "Mono.ttf"), 1);
}

TEST(ScopedAccess, TheSharedAccessorStartsAnItemOnceForAllItsHolders)
{
    auto scoped = std::make_shared<ScopedAccess>();
    FileAccessor accessor(scoped);
    const fs::path folder = "/srv/fonts";

    EXPECT_TRUE(accessor.startAccessing(folder));
    EXPECT_TRUE(accessor.startAccessing(folder));
    EXPECT_EQ(scoped->accessCount(folder), 1);

    accessor.stopAccessing(folder);
    EXPECT_EQ(scoped->accessCount(folder), 1);
    accessor.stopAccessing(folder);
    EXPECT_EQ(scoped->openCount(), 0u);
}

TEST(ScopedAccess, StartsAndStopsFromManyThreadsBalance)
{
    ScopedAccess access;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&access, t] {
            for (int i = 0; i < 500; ++i) {
                fs::path item = "/srv/fonts/" + std::to_string((t + i) % 5) + ".otf";
                access.startAccessing(item);
                access.startAccessing("/srv/fonts");
                access.stopAccessing(item);
                access.stopAccessing("/srv/fonts");
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(access.openCount(), 0u);
}
