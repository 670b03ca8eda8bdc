#include "foundation/FileSystemHelpers.h"
#include "foundation/Localization.h"

#include "ReadOnlyFolder.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace glyphora;
using glyphora::testing::makeTempDir;
using glyphora::testing::setImmutable;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

bool runningAsRoot() { return ::geteuid() == 0; }

void setMode(const fs::path& path, unsigned mode)
{
    fs::permissions(path, static_cast<fs::perms>(mode), fs::perm_options::replace);
}

} // namespace

TEST(PermissionInfo, SummarisesAccessAndModeBits)
{
    auto dir = makeTempDir("perm");
    struct Case {
        unsigned mode;
        const char* asUser;
        const char* asRoot; // root reads and writes past the mode bits
    };
    const Case cases[] = {
        {0644, "RW- 644", "RW- 644"},
        {0444, "R-- 444", "RW- 444"},
        {0200, "-W- 200", "RW- 200"},
        {0000, "--- 0", "RW- 0"},
        {04755, "RW- 4755", "RW- 4755"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        fs::path file = dir / ("file-" + std::to_string(c.mode));
        writeFile(file, "data");
        setMode(file, c.mode);
        EXPECT_EQ(permissionInfo(file), runningAsRoot() ? c.asRoot : c.asUser);
    }
}

TEST(PermissionInfo, MissingItemsAreAQuestionMark)
{
    auto dir = makeTempDir("perm");
    fs::create_symlink(dir / "gone", dir / "dangling");
    EXPECT_EQ(permissionInfo(dir / "missing.otf"), "?");
    EXPECT_EQ(permissionInfo(dir / "dangling"), "?");
    EXPECT_EQ(permissionInfo(fs::path()), "?");
}

TEST(PermissionInfo, DescribesFoldersAndLinksThemselves)
{
    auto dir = makeTempDir("perm");
    fs::create_directory(dir / "shared");
    setMode(dir / "shared", 01777);
    EXPECT_EQ(permissionInfo(dir / "shared"), "RW- 1777");

    // A link's own bits, not its target's.
    writeFile(dir / "private.otf", "x");
    setMode(dir / "private.otf", 0600);
    fs::create_symlink(dir / "private.otf", dir / "link.otf");
    EXPECT_EQ(permissionInfo(dir / "link.otf"), "RW- 777");
}

TEST(PermissionInfo, ShowsTheImmutableFlag)
{
    auto dir = makeTempDir("perm");
    fs::path file = dir / "locked.otf";
    writeFile(file, "x");
    setMode(file, 0444);
    if (!setImmutable(file, true))
        GTEST_SKIP() << "cannot set the immutable flag here";
    std::string info = permissionInfo(file);
    setImmutable(file, false);
    // Not even root may write an immutable file.
    EXPECT_EQ(info, "R-L 444");
}

TEST(PosixError, CarriesTheNumberAndTheSystemText)
{
    for (int number : {ENOENT, EACCES, EPERM}) {
        auto error = POSIXError::make(number);
        EXPECT_EQ(error.code().value(), number);
        EXPECT_EQ(error.code().category(), std::generic_category());
        EXPECT_THAT(error.what(), ::testing::HasSubstr(std::strerror(number)));
    }
    EXPECT_EQ(POSIXError::make(ENOENT).code(), std::errc::no_such_file_or_directory);
}

TEST(FileAttributes, TotalSizeOfTheItemItself)
{
    auto dir = makeTempDir("size");
    writeFile(dir / "empty.otf", "");
    writeFile(dir / "large.otf", std::string(70000, 'x'));
    fs::create_symlink("large.otf", dir / "link.otf");

    EXPECT_EQ(fileAttributes(dir / "empty.otf"), 0);
    EXPECT_EQ(fileAttributes(dir / "large.otf"), 70000);
    // A link measures the text of its target, not the target's contents.
    EXPECT_EQ(fileAttributes(dir / "link.otf"), static_cast<int64_t>(std::string("large.otf").size()));
}

TEST(FileAttributes, FailuresAreThePosixError)
{
    auto dir = makeTempDir("size");
    writeFile(dir / "plain", "x");
    struct Case {
        fs::path path;
        int error;
    };
    const Case cases[] = {
        {dir / "missing.otf", ENOENT},
        {dir / "plain" / "below.otf", ENOTDIR},
        {fs::path(), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        for (auto read : {+[](const fs::path& p) { (void)fileAttributes(p); },
                          +[](const fs::path& p) { (void)isDataless(p); }}) {
            try {
                read(c.path);
                ADD_FAILURE() << "no error";
            } catch (const std::system_error& e) {
                EXPECT_EQ(e.code().value(), c.error);
                EXPECT_THAT(e.what(), ::testing::HasSubstr(std::strerror(c.error)));
            }
        }
    }
}

TEST(FileAttributes, LocalFilesAreNeverDataless)
{
    auto dir = makeTempDir("size");
    writeFile(dir / "font.otf", "OTTO");
    EXPECT_FALSE(isDataless(dir / "font.otf"));
    EXPECT_FALSE(isDataless(dir));
}

TEST(Relationship, ContainmentByCanonicalPathsAtAFolderBoundary)
{
    auto dir = makeTempDir("rel");
    writeFile(dir / "fonts/a.otf", "x");
    writeFile(dir / "fonts/deep/er/b.otf", "x");
    writeFile(dir / "fonts2/c.otf", "x");
    writeFile(dir / "Fonts/d.otf", "x");
    fs::create_directory_symlink(dir / "fonts", dir / "alias");

    struct Case {
        fs::path directory;
        fs::path item;
        bool directoryItselfMatches;
        bool expected;
    };
    const Case cases[] = {
        {dir / "fonts", dir / "fonts/a.otf", false, true},
        {dir / "fonts", dir / "fonts/deep/er/b.otf", false, true},
        {dir / "fonts", dir / "fonts", true, true},
        {dir / "fonts", dir / "fonts", false, false},
        {dir / "fonts/", dir / "fonts/./deep/../a.otf", false, true},
        // A shared name prefix is not containment.
        {dir / "fonts", dir / "fonts2/c.otf", false, false},
        // Case matters on Linux.
        {dir / "fonts", dir / "Fonts/d.otf", false, false},
        // A link is followed to where it leads.
        {dir / "alias", dir / "fonts/a.otf", false, true},
        {dir / "fonts", dir / "alias/deep/er/b.otf", false, true},
        {dir / "alias", dir / "fonts", true, true},
        {dir / "fonts/a.otf", dir / "fonts", false, false},
        {dir / "missing", dir / "missing/x.otf", true, false},
        {dir / "fonts", dir / "fonts/missing.otf", true, false},
        {"/", dir / "fonts/a.otf", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory.string() + " ~ " + c.item.string());
        EXPECT_EQ(relationship(c.directory, c.item, c.directoryItselfMatches), c.expected);
    }
}

TEST(CanonicalPath, ResolvesLinksAndDotsOrGivesNone)
{
    auto dir = makeTempDir("canon");
    writeFile(dir / "real/font.otf", "x");
    fs::create_directory_symlink(dir / "real", dir / "link");
    const fs::path real = fs::canonical(dir / "real/font.otf");

    EXPECT_EQ(canonicalPath(dir / "link/font.otf"), real);
    EXPECT_EQ(canonicalPath(dir / "real/../real/./font.otf"), real);
    EXPECT_EQ(canonicalPath(dir / "real/missing.otf"), std::nullopt);
    EXPECT_EQ(canonicalPath(fs::path()), std::nullopt);
}

TEST(ParentDirectories, WalksUpToTheRootAndStops)
{
    struct Case {
        fs::path start;
        std::vector<fs::path> parents;
    };
    const Case cases[] = {
        {"/a/b/c.txt", {"/a/b", "/a", "/"}},
        {"/a/b/", {"/a", "/"}},
        {"/a", {"/"}},
        {"/", {}},
        {"a/b", {"a"}},
        {"a", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.string());
        ParentDirectories parents(c.start);
        std::vector<fs::path> walked;
        for (int guard = 0; guard < 10; ++guard) {
            auto next = parents.next();
            if (!next)
                break;
            walked.push_back(*next);
        }
        EXPECT_EQ(walked, c.parents);
        EXPECT_EQ(parents.next(), std::nullopt);
    }
}

TEST(Subdirectories, VisibleFoldersInFileManagerOrder)
{
    auto dir = makeTempDir("subdirs");
    for (const char* name : {"Folder 10", "Folder 2", "folder 1", "Zebra", "\xC3\xA9" "clair", "Apple", ".hidden"})
        fs::create_directory(dir / name);
    writeFile(dir / "Folder 3.txt", "a file");
    fs::create_directory_symlink(dir / "Zebra", dir / "Link to Zebra");

    EXPECT_THAT(subdirectories(dir, true),
                ElementsAre("Apple", "\xC3\xA9" "clair", "folder 1", "Folder 2", "Folder 10", "Zebra"));
    EXPECT_THAT(subdirectories(dir),
                ElementsAre(dir / "Apple", dir / "\xC3\xA9" "clair", dir / "folder 1", dir / "Folder 2",
                            dir / "Folder 10", dir / "Zebra"));
}

TEST(Subdirectories, NamesEqualButForCaseKeepAFixedOrder)
{
    auto dir = makeTempDir("subdirs");
    for (const char* name : {"fonts", "Fonts", "FONTS"})
        fs::create_directory(dir / name);
    // Byte order among names the collation finds equal.
    EXPECT_THAT(subdirectories(dir, true), ElementsAre("FONTS", "Fonts", "fonts"));
}

TEST(Subdirectories, UnreadableFolderIsAnError)
{
    auto dir = makeTempDir("subdirs");
    writeFile(dir / "plain.txt", "x");
    EXPECT_THROW(subdirectories(dir / "missing"), fs::filesystem_error);
    EXPECT_THROW(subdirectories(dir / "plain.txt"), fs::filesystem_error);
    fs::create_directory(dir / "empty");
    EXPECT_TRUE(subdirectories(dir / "empty").empty());
}

TEST(ShowInFinderTitle, IsLookedUpOnceAndKept)
{
    const std::string& title = showInFinderTitle();
    EXPECT_EQ(title, "Show in File Manager");
    installTranslations({{"showInFinder", "Im Dateimanager zeigen"}});
    EXPECT_EQ(&showInFinderTitle(), &title);
    EXPECT_EQ(showInFinderTitle(), "Show in File Manager");
    installTranslations({{"showInFinder", "Show in File Manager"}});
}

TEST(AbbreviatingHome, NamesTheHomeFolderTildeOnlyWhereItStandsForIt)
{
    const std::string home = "/home/al";
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/al", "~"},
        {"/home/al/Fonts/Serif.otf", "~/Fonts/Serif.otf"},
        {"BM moved, /home/al/a.otf, /home/al/b/a.otf", "BM moved, ~/a.otf, ~/b/a.otf"},
        {"[/home/al/x.ttf @secureReadable RW- 644]", "[~/x.ttf @secureReadable RW- 644]"},
        {"file:///home/al/x.ttf", "file://~/x.ttf"},
        // Another user's folder, or the same letters inside a longer path.
        {"/home/alice/x.ttf", "/home/alice/x.ttf"},
        {"/home/al.old/x.ttf", "/home/al.old/x.ttf"},
        {"/mnt/home/al/x.ttf", "/mnt/home/al/x.ttf"},
        {"/home/al\xC3\xA9/x.ttf", "/home/al\xC3\xA9/x.ttf"},
        {"/usr/share/fonts/x.ttf", "/usr/share/fonts/x.ttf"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(abbreviatingHome(c.text, home), c.expected);
        EXPECT_EQ(abbreviatingHome(c.text, home + "/"), c.expected);
    }
    // A home that names no folder of its own changes nothing.
    for (const char* unusable : {"", "/", "home/al"})
        EXPECT_EQ(abbreviatingHome("/home/al/x.ttf", unusable), "/home/al/x.ttf");
    // Without a given home, the user's own ($HOME, the test sandbox's).
    const std::string own = std::getenv("HOME");
    EXPECT_EQ(abbreviatingHome(own + "/Fonts"), "~/Fonts");
}
