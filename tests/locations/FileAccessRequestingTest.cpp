// The rules of the folder panels that need no widgets: the folder to ask
// for before files can be written, whether a grant covers it, which folders
// a panel leading to a known folder enables, and where panels open.

#include "CountingFileAccess.h"
#include "TestEnvironment.h"
#include "foundation/Preferences.h"
#include "locations/FileAccessRequesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using namespace fileaccess;

TEST(FileAccessRules, TheTargetDirectoryOfFilesToWrite)
{
    const fs::path root = fs::canonical(testing::makeTempDir("target"));
    fs::create_directories(root / "Fonts");
    struct Case {
        std::vector<fs::path> urls;
        std::optional<fs::path> target;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{root / "Fonts"}, root / "Fonts"},
        {{root / "Fonts" / "a.ttf"}, root / "Fonts"},
        {{"/home/al/Fonts/a.ttf", "/home/al/Work/b.otf"}, "/home/al"},
        {{"/home/al/Fonts/a.ttf", "/usr/share/fonts/b.otf"}, "/"},
        {{"/home/al/a.ttf", "/home/bo/b.ttf"}, "/"},
        {{"/media/al/Disk/a.ttf", "/media/al/Disk/x/b.ttf"}, "/media/al/Disk"},
        {{"/media/al/Disk/a.ttf", "/media/al/Other/b.ttf"}, "/"},
        {{"/run/media/al/Disk/a.ttf", "/run/media/al/Disk/b.ttf"}, "/run/media/al/Disk"},
        // Compared after normalising: ".." cannot lead out of the folder.
        {{"/home/al/a.ttf", "/home/al/../bo/b.ttf"}, "/"},
        {{"/srv/a.ttf", "/srv/b.ttf"}, "/"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(targetDirectory(entry.urls), entry.target) << (entry.urls.empty() ? "" : entry.urls.back().string());
}

TEST(FileAccessRules, AGrantCoversTheTargetOrItsParentsOnly)
{
    const fs::path root = fs::canonical(testing::makeTempDir("grant"));
    const fs::path target = root / "Library" / "Fonts";
    fs::create_directories(target / "Deeper");
    testing::CountingFileAccess access;
    struct Case {
        std::vector<fs::path> chosen;
        bool granted;
    };
    const std::vector<Case> cases = {
        {{target}, true},
        {{root}, true},
        {{target / "Deeper"}, false},
        {{target / "Deeper", root / "Library"}, true},
        {{root / "Library-other"}, false}, // missing: no relationship
    };
    for (const Case& entry : cases) {
        const MatchResult result = matches(entry.chosen, target, &access);
        EXPECT_EQ(result.granted.has_value(), entry.granted) << entry.chosen.front();
        if (!entry.granted) {
            EXPECT_EQ(result.error, RequestAccessError::targetMismatch);
            EXPECT_EQ(result.chosen, entry.chosen);
        }
        // The counts it took are given back.
        EXPECT_TRUE(access.held.empty());
    }
    const MatchResult none = matches({}, target, &access);
    EXPECT_EQ(none.error, RequestAccessError::userCanceled);
    EXPECT_EQ(access.marks, static_cast<int>(cases.size()));
}

TEST(FileAccessRules, AMissingTargetEnablesItsAncestors)
{
    const fs::path root = fs::canonical(testing::makeTempDir("allowed"));
    EXPECT_TRUE(allowedURLs(std::nullopt).empty());
    EXPECT_EQ(allowedURLs(root), std::vector<fs::path>{root});
    EXPECT_EQ(allowedURLs(fs::path("/nowhere/a/b")),
              (std::vector<fs::path>{"/nowhere/a", "/nowhere", "/", "/nowhere/a/b"}));
}

TEST(FileAccessRules, OnlyLastPanelsReadAndRememberTheFolder)
{
    Preferences& preferences = Preferences::shared();
    preferences.set(std::optional<std::string>("/srv/fonts"), Preferences::directoryPath());
    EXPECT_EQ(startFolder(StartDir::last()), "/srv/fonts");
    EXPECT_EQ(startFolder(StartDir::dir("/opt")), "/opt");

    rememberChoice(StartDir::dir("/opt"), {"/opt/x"});
    rememberChoice(StartDir::forced("/opt", DirectoryOptions(5)), {"/opt/y"});
    EXPECT_EQ(preferences.optionalString(Preferences::directoryPath()), "/srv/fonts");
    rememberChoice(StartDir::last(), {"/data/a", "/data/b"});
    EXPECT_EQ(startFolder(StartDir::last()), "/data/a");

    // Nothing remembered: the session's home folder ($HOME), whatever the
    // account's entry names; the account's only without one.
    preferences.set(std::optional<std::string>(), Preferences::directoryPath());
    const std::string home = std::getenv("HOME");
    ASSERT_NE(home, accountHomeDirectory().string());
    EXPECT_EQ(startFolder(StartDir::last()), home);
    unsetenv("HOME");
    EXPECT_EQ(startFolder(StartDir::last()), accountHomeDirectory());
    setenv("HOME", home.c_str(), 1);
}

} // namespace
} // namespace glyphora
