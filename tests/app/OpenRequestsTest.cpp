#include "app/OpenRequests.h"

#include "LogFileCapture.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;
using glyphora::testing::makeTempDir;
using glyphora::testing::writeFile;
using ::testing::HasSubstr;
using ::testing::SizeIs;

namespace {

using Paths = std::vector<fs::path>;

TEST(OpenRequests, KeepsOnlyAbsoluteExistingPathsOfBoundedLength)
{
    const fs::path folder = makeTempDir("open");
    const fs::path font = folder / "Sample.otf";
    writeFile(font, "font");
    fs::create_directory(folder / "Fonts");
    const std::string longName = folder.string() + "/" + std::string(OpenRequests::maximumPathBytes, 'x');
    const std::string withNul = font.string() + std::string(1, '\0') + "tail";

    struct Case {
        const char* name;
        std::vector<std::string> paths;
        Paths accepted;
        std::string logged; // part of the warning, empty when nothing is dropped
    };
    const Case cases[] = {
        {"a file and a folder", {font.string(), (folder / "Fonts").string()}, {font, folder / "Fonts"}, ""},
        {"a relative path", {"Sample.otf", font.string()}, {font}, "not absolute, 1"},
        {"an empty path", {""}, {}, "not absolute, 1"},
        {"a missing file", {(folder / "gone.otf").string()}, {}, "missing, 1"},
        {"longer than 4 KiB", {longName}, {}, "too long or with NUL, 1"},
        {"a NUL byte inside", {withNul}, {}, "too long or with NUL, 1"},
        {"order is kept", {(folder / "Fonts").string(), font.string()}, {folder / "Fonts", font}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glyphora::testing::LogCapture log;
        EXPECT_EQ(OpenRequests::acceptedPaths(c.paths), c.accepted);
        const auto warnings = log.linesStartingWith("Dropped paths of open request");
        if (c.logged.empty()) {
            EXPECT_THAT(warnings, SizeIs(0));
        } else {
            ASSERT_THAT(warnings, SizeIs(1));
            EXPECT_THAT(warnings[0], HasSubstr(c.logged));
        }
    }
}

TEST(OpenRequests, OnlyTheFirstTenThousandEntriesAreLookedAt)
{
    const fs::path font = makeTempDir("many") / "Sample.otf";
    writeFile(font, "font");
    std::vector<std::string> paths(OpenRequests::maximumPaths + 5, font.string());
    glyphora::testing::LogCapture log;
    EXPECT_EQ(OpenRequests::acceptedPaths(paths).size(), OpenRequests::maximumPaths);
    const auto warnings = log.linesStartingWith("Dropped paths of open request");
    ASSERT_THAT(warnings, SizeIs(1));
    EXPECT_THAT(warnings[0], HasSubstr("beyond the limit, 5"));
}

TEST(OpenRequests, ASingleBackupGoesToTheImporter)
{
    using D = OpenRequests::Destination;
    struct Case {
        const char* name;
        Paths files;
        OpenRequests::Destination destination;
    };
    const Case cases[] = {
        {"one backup", {"/home/al/Sample.glyphora-backup"}, D::backupImporter},
        {"the extension in capitals, as the desktop's globs match it", {"/home/al/Sample.GLYPHORA-BACKUP"}, D::backupImporter},
        {"two backups", {"/a/one.glyphora-backup", "/a/two.glyphora-backup"}, D::coordinator},
        {"a backup with a font", {"/a/one.glyphora-backup", "/a/Sample.otf"}, D::coordinator},
        {"a font", {"/a/Sample.otf"}, D::coordinator},
        {"the word elsewhere in the name", {"/a/Sample.glyphora-backup.zip"}, D::coordinator},
        {"nothing", {}, D::coordinator},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenRequests::destination(c.files), c.destination) << c.name;
}

TEST(OpenRequests, TheSocketMessageCarriesAnyPathBytesAndDropsAnEntryCutOff)
{
    // Non-UTF-8 bytes, a newline and a blank are path bytes like any other.
    const Paths paths{"/tmp/caf\xe9.otf", "/tmp/two\nlines.ttf", "/tmp/a b.otf"};
    const std::string message = OpenRequests::encode(paths);
    EXPECT_EQ(OpenRequests::decode(message),
              (std::vector<std::string>{"/tmp/caf\xe9.otf", "/tmp/two\nlines.ttf", "/tmp/a b.otf"}));
    // A sender cut off in its last path: that path is not guessed at.
    EXPECT_EQ(OpenRequests::decode(message.substr(0, message.size() - 3)),
              (std::vector<std::string>{"/tmp/caf\xe9.otf", "/tmp/two\nlines.ttf"}));
    // No path at all: a bare reopen.
    EXPECT_TRUE(OpenRequests::encode({}).empty());
    EXPECT_TRUE(OpenRequests::decode("").empty());
}

} // namespace
