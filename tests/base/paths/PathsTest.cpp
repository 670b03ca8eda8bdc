#include "base/paths/Paths.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace glyphora;
namespace fs = std::filesystem;
using glyphora::testing::makeTempDir;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

} // namespace

TEST(Paths, OurFoldersLieInTheXdgBaseFoldersAndAreCreated)
{
    const fs::path root = makeTempDir("xdg");
    ScopedVariable data("XDG_DATA_HOME", (root / "data").string());
    ScopedVariable config("XDG_CONFIG_HOME", (root / "config").string());
    ScopedVariable cache("XDG_CACHE_HOME", (root / "cache").string());
    ScopedVariable runtime("XDG_RUNTIME_DIR", (root / "run").string());
    fs::create_directories(root / "run");

    const std::pair<fs::path, fs::path> cases[] = {
        {paths::applicationSupport(), root / "data/glyphora"},
        {paths::logs(), root / "data/glyphora/log"},
        {paths::scripts(), root / "data/glyphora/scripts"},
        {paths::caches(), root / "cache/glyphora"},
        {paths::config(), root / "config/glyphora"},
        {paths::runtime(), root / "run/glyphora"},
    };
    for (const auto& [folder, expected] : cases) {
        EXPECT_EQ(folder, expected);
        EXPECT_TRUE(fs::is_directory(expected)) << expected;
    }
    EXPECT_EQ(modeOf(root / "run/glyphora"), 0700u);
    // The scripts other programs may run are the user's alone, whatever the umask.
    EXPECT_EQ(modeOf(root / "data/glyphora/scripts"), 0700u);
}

TEST(Paths, UnsetOrRelativeXdgValuesFallBackOnTheHomeFolder)
{
    const fs::path home = makeTempDir("home");
    ScopedVariable homeVariable("HOME", home.string());
    struct Case {
        const char* variable;
        std::optional<std::string> value;
        fs::path (*folder)();
        fs::path expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", std::nullopt, paths::dataHome, home / ".local/share"},
        {"XDG_DATA_HOME", "relative/data", paths::dataHome, home / ".local/share"},
        {"XDG_DATA_HOME", "", paths::dataHome, home / ".local/share"},
        {"XDG_CONFIG_HOME", std::nullopt, paths::configHome, home / ".config"},
        {"XDG_CONFIG_HOME", "./config", paths::configHome, home / ".config"},
        {"XDG_CACHE_HOME", std::nullopt, paths::cacheHome, home / ".cache"},
        {"XDG_CACHE_HOME", "/elsewhere/cache", paths::cacheHome, "/elsewhere/cache"},
    };
    for (const auto& c : cases) {
        ScopedVariable variable(c.variable, c.value);
        EXPECT_EQ(c.folder(), c.expected) << c.variable << "=" << c.value.value_or("(unset)");
    }
}

class RuntimeFolderWithoutXdg : public ::testing::Test {
protected:
    void SetUp() override
    {
        temporary = makeTempDir("shared-tmp");
        fs::permissions(temporary, fs::perms::all | fs::perms::sticky_bit);
        tmpdir.emplace("TMPDIR", temporary.string());
        runtime.emplace("XDG_RUNTIME_DIR", std::nullopt);
        usual = temporary / ("glyphora-runtime-" + std::to_string(::getuid()));
    }
    void TearDown() override
    {
        runtime.reset();
        tmpdir.reset();
    }

    fs::path temporary;
    fs::path usual;
    std::optional<ScopedVariable> tmpdir;
    std::optional<ScopedVariable> runtime;
};

TEST_F(RuntimeFolderWithoutXdg, IsAPrivateFolderOfTheTemporaryFolder)
{
    EXPECT_EQ(paths::runtimeHome(), usual);
    EXPECT_EQ(modeOf(usual), 0700u);
    EXPECT_EQ(paths::runtime(), usual / "glyphora");
    EXPECT_EQ(modeOf(usual / "glyphora"), 0700u);
}

TEST_F(RuntimeFolderWithoutXdg, OurOwnFolderThatOthersCouldEnterIsClosedFirst)
{
    fs::create_directory(usual);
    ::chmod(usual.c_str(), 0777);
    EXPECT_EQ(paths::runtimeHome(), usual);
    EXPECT_EQ(modeOf(usual), 0700u);
}

TEST_F(RuntimeFolderWithoutXdg, ANameTakenByALinkIsNeverUsed)
{
    const fs::path elsewhere = makeTempDir("someone-elses");
    fs::create_directory_symlink(elsewhere, usual);
    const fs::path chosen = paths::runtimeHome();
    EXPECT_NE(chosen, usual);
    EXPECT_EQ(chosen.parent_path(), temporary);
    EXPECT_EQ(modeOf(chosen), 0700u);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(chosen)));
    // The same stand-in for the rest of the process, and nothing made through the link.
    EXPECT_EQ(paths::runtimeHome(), chosen);
    EXPECT_EQ(paths::runtime(), chosen / "glyphora");
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(RuntimeFolderWithoutXdg, ANameTakenByAnotherUsersFolderIsNeverUsed)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only the super-user can make a folder that belongs to someone else";
    fs::create_directory(usual);
    ASSERT_EQ(::chown(usual.c_str(), 65534, 65534), 0);
    ::chmod(usual.c_str(), 0777);
    const fs::path chosen = paths::runtimeHome();
    EXPECT_NE(chosen, usual);
    EXPECT_EQ(modeOf(chosen), 0700u);
    EXPECT_EQ(modeOf(usual), 0777u); // left as its owner made it
}

TEST(Paths, APrivateFolderIsMadeOrTightenedAndNothingElseCounts)
{
    const fs::path root = makeTempDir();
    const fs::path made = root / "made";
    EXPECT_TRUE(paths::makePrivateFolder(made));
    EXPECT_EQ(modeOf(made), 0700u);

    const fs::path open = root / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(paths::makePrivateFolder(open));
    EXPECT_EQ(modeOf(open), 0700u);

    const fs::path link = root / "link";
    fs::create_directory_symlink(made, link);
    EXPECT_FALSE(paths::makePrivateFolder(link));

    const fs::path file = root / "file";
    std::ofstream(file) << "x";
    EXPECT_FALSE(paths::makePrivateFolder(file));

    EXPECT_FALSE(paths::makePrivateFolder(root / "missing" / "inner"));
}

TEST(Paths, AnInstalledProgramFindsTheResourcesBesideIt)
{
    // The layout `cmake --install` makes under any prefix (or DESTDIR).
    const fs::path prefix = makeTempDir("prefix") / "opt/glyphora";
    fs::create_directories(prefix / "bin");
    std::ofstream(prefix / "bin/glyphora") << "program";
    EXPECT_EQ(paths::installedResources(prefix / "bin/glyphora"), fs::path()) << "nothing installed beside it yet";

    fs::create_directories(prefix / "share/glyphora/bin");
    EXPECT_EQ(paths::installedResources(prefix / "bin/glyphora"), prefix / "share/glyphora");
    // A program outside a bin folder has none, even beside a share folder: a
    // build folder's program reads the source tree's.
    EXPECT_EQ(paths::installedResources(prefix / "build/glyphora"), fs::path());
    EXPECT_EQ(paths::installedResources(prefix / "share/glyphora/glyphora"), fs::path());
    EXPECT_EQ(paths::installedResources(fs::path()), fs::path());

    // The variable still comes first, and this test program is not installed.
    {
        ScopedVariable variable("GLYPHORA_RESOURCES", (prefix / "elsewhere").string());
        EXPECT_EQ(paths::resources(), prefix / "elsewhere");
    }
    ScopedVariable unset("GLYPHORA_RESOURCES", std::nullopt);
    EXPECT_TRUE(fs::is_directory(paths::resources() / "bin")) << paths::resources();
}

TEST(Paths, DataDirsFollowXdgDataDirsWithTheirDefault)
{
    struct Case {
        std::optional<std::string> value;
        std::vector<fs::path> expected;
    };
    const Case cases[] = {
        {std::nullopt, {"/usr/local/share/", "/usr/share/"}},
        {"", {"/usr/local/share/", "/usr/share/"}},
        {"/opt/share:/usr/share", {"/opt/share", "/usr/share"}},
        {"relative:/a::/b/", {"/a", "/b/"}},
    };
    for (const auto& c : cases) {
        ScopedVariable variable("XDG_DATA_DIRS", c.value);
        EXPECT_EQ(paths::dataDirs(), c.expected) << c.value.value_or("(unset)");
    }
}
