#include "platform/facilities/trash/Trash.h"

#include "foundation/Error.h"
#include "base/paths/Paths.h"

#include "ReadOnlyFolder.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace glyphora;
using glyphora::testing::makeTempDir;
using glyphora::testing::namesIn;
using glyphora::testing::ReadOnly;
using glyphora::testing::readFile;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;

namespace {

using TrashError = Trash::TrashError;

template <typename Body>
std::optional<TrashError> errorOf(Body&& body)
{
    try {
        body();
    } catch (const Error<TrashError>& error) {
        return error.code;
    }
    return std::nullopt;
}

// Sets the time zone for one test and puts the previous one back.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* current = std::getenv("TZ"))
            previous_ = current;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> previous_;
};

// 2024-03-05 14:07:09.750 UTC
const std::chrono::system_clock::time_point deletionTime =
    std::chrono::system_clock::time_point(std::chrono::seconds(1709647629)) + std::chrono::milliseconds(750);

unsigned modeOf(const fs::path& path)
{
    struct stat attributes {};
    ::lstat(path.c_str(), &attributes);
    return attributes.st_mode & 07777;
}

class TrashTest : public ::testing::Test {
protected:
    fs::path dir = fs::canonical(makeTempDir("trash"));
    Trash trash{dir / "data/Trash"};
    TimeZone zone{"UTC0"};
};

} // namespace

TEST_F(TrashTest, TheHomeTrashFollowsTheDataFolder)
{
    EXPECT_EQ(Trash().homeTrash(), paths::dataHome() / "Trash");
}

TEST_F(TrashTest, AFileGoesToTheHomeTrashWithItsInfo)
{
    writeFile(dir / "Fonts/Serif Pro.otf", "OTTO serif");
    auto trashed = trash.moveToTrash(dir / "Fonts/Serif Pro.otf", deletionTime);

    EXPECT_EQ(trashed.folder, (Trash::Folder{dir / "data/Trash", {}}));
    EXPECT_EQ(trashed.location, dir / "data/Trash/files/Serif Pro.otf");
    EXPECT_EQ(trashed.infoFile, dir / "data/Trash/info/Serif Pro.otf.trashinfo");
    EXPECT_FALSE(fs::exists(dir / "Fonts/Serif Pro.otf"));
    EXPECT_EQ(readFile(trashed.location), "OTTO serif");
    EXPECT_EQ(readFile(trashed.infoFile), "[Trash Info]\nPath=" + Trash::percentEncode(dir.string())
                                              + "/Fonts/Serif%20Pro.otf\nDeletionDate=2024-03-05T14:07:09\n");
    // The trash is private to its user.
    for (const char* folder : {"", "/files", "/info"})
        EXPECT_EQ(modeOf(dir / ("data/Trash" + std::string(folder))), 0700u) << folder;
}

TEST_F(TrashTest, AFolderGoesWithEverythingInIt)
{
    writeFile(dir / "Library/Sans/Sans-Regular.otf", "OTTO regular");
    writeFile(dir / "Library/Sans/Static/Sans-Bold.ttf", "true bold");
    auto trashed = trash.moveToTrash(dir / "Library/Sans/", deletionTime);

    EXPECT_EQ(trashed.location, dir / "data/Trash/files/Sans");
    EXPECT_EQ(readFile(trashed.location / "Static/Sans-Bold.ttf"), "true bold");
    EXPECT_EQ(readFile(trashed.infoFile), "[Trash Info]\nPath=" + Trash::percentEncode(dir.string())
                                              + "/Library/Sans\nDeletionDate=2024-03-05T14:07:09\n");
    EXPECT_THAT(namesIn(dir / "Library"), ::testing::IsEmpty());
}

TEST_F(TrashTest, ALinkGoesItselfAndItsTargetStays)
{
    writeFile(dir / "real/Mono.ttf", "true mono");
    fs::create_symlink(dir / "real/Mono.ttf", dir / "Mono link.ttf");
    auto trashed = trash.moveToTrash(dir / "Mono link.ttf", deletionTime);
    EXPECT_TRUE(fs::is_symlink(trashed.location));
    EXPECT_EQ(readFile(dir / "real/Mono.ttf"), "true mono");
}

TEST_F(TrashTest, RelativePathsAreRecordedInFull)
{
    writeFile(dir / "work/Draft.otf", "OTTO draft");
    fs::path previous = fs::current_path();
    fs::current_path(dir / "work");
    auto trashed = trash.moveToTrash("./Draft.otf", deletionTime);
    fs::current_path(previous);
    EXPECT_THAT(readFile(trashed.infoFile),
                ::testing::HasSubstr("\nPath=" + Trash::percentEncode(dir.string()) + "/work/Draft.otf\n"));
}

TEST_F(TrashTest, NameClashesGetNumberedNames)
{
    struct Case {
        const char* name;
        std::vector<std::string> trashedAs;
    };
    const Case cases[] = {
        {"Serif.otf", {"Serif.otf", "Serif 2.otf", "Serif 3.otf"}},
        {"Fonts", {"Fonts", "Fonts 2"}},
        {".hidden", {".hidden", ".hidden 2"}},
        {"family.tar.gz", {"family.tar.gz", "family.tar 2.gz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.trashedAs.size(); ++i) {
            writeFile(dir / "Fonts-src" / c.name, "version " + std::to_string(i));
            auto trashed = trash.moveToTrash(dir / "Fonts-src" / c.name, deletionTime);
            EXPECT_EQ(trashed.location.filename(), c.trashedAs[i]);
            EXPECT_EQ(trashed.infoFile.filename(), c.trashedAs[i] + ".trashinfo");
            EXPECT_EQ(readFile(trashed.location), "version " + std::to_string(i));
            // Every one remembers the name it came from.
            EXPECT_THAT(readFile(trashed.infoFile), ::testing::HasSubstr("/Fonts-src/" + Trash::percentEncode(c.name) + "\n"));
        }
    }
}

TEST_F(TrashTest, AnItemLeftInTheTrashWithoutInfoIsNeverReplaced)
{
    writeFile(dir / "data/Trash/files/Serif.otf", "left behind");
    fs::create_directories(dir / "data/Trash/info");
    writeFile(dir / "Serif.otf", "OTTO new");

    auto trashed = trash.moveToTrash(dir / "Serif.otf", deletionTime);
    EXPECT_EQ(trashed.location.filename(), "Serif 2.otf");
    EXPECT_EQ(readFile(dir / "data/Trash/files/Serif.otf"), "left behind");
    EXPECT_THAT(namesIn(dir / "data/Trash/info"), ::testing::ElementsAre("Serif 2.otf.trashinfo"));
}

TEST_F(TrashTest, LongNamesAreShortenedSoTheirInfoFitsBesideThem)
{
    std::string stem;
    for (int i = 0; i < 125; ++i)
        stem += "\xc3\xa9"; // é, two bytes
    const std::string name = stem + ".otf"; // 254 bytes: the longest name a file may have is 255
    writeFile(dir / "long" / name, "OTTO long");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        writeFile(dir / "long" / name, "OTTO long");
        auto trashed = trash.moveToTrash(dir / "long" / name, deletionTime);
        std::string trashedName = trashed.location.filename().string();
        EXPECT_LE(trashed.infoFile.filename().string().size(), 255u);
        EXPECT_THAT(trashedName, ::testing::EndsWith(round == 0 ? ".otf" : " 2.otf"));
        // Cut between characters, never inside one.
        std::string kept = trashedName.substr(0, trashedName.rfind(round == 0 ? ".otf" : " 2.otf"));
        EXPECT_EQ(kept.size() % 2, 0u);
        EXPECT_EQ(stem.compare(0, kept.size(), kept), 0);
        // The info keeps the whole original name.
        EXPECT_THAT(readFile(trashed.infoFile), ::testing::HasSubstr(Trash::percentEncode(name) + "\n"));
    }
}

TEST(TrashInfo, PathsArePercentEncoded)
{
    struct Case {
        const char* path;
        const char* encoded;
    };
    const Case cases[] = {
        {"/home/me/Fonts/Serif.otf", "/home/me/Fonts/Serif.otf"},
        {"/home/me/My Fonts/a b.otf", "/home/me/My%20Fonts/a%20b.otf"},
        {"/srv/caf\xc3\xa9/100%.ttf", "/srv/caf%C3%A9/100%25.ttf"},
        {"/x/#?&=+;:@[]!*'(),\"<>\\", "/x/%23%3F%26%3D%2B%3B%3A%40%5B%5D%21%2A%27%28%29%2C%22%3C%3E%5C"},
        {"/x/A-Z_a.z~09", "/x/A-Z_a.z~09"},
        {"/x/line\nbreak\x7f\xff", "/x/line%0Abreak%7F%FF"},
        {"sub/relative.otf", "sub/relative.otf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Trash::percentEncode(c.path), c.encoded) << c.path;
}

TEST(TrashInfo, DeletionDatesAreLocalTimeToTheSecond)
{
    struct Case {
        const char* zone;
        const char* text;
    };
    // 2024-03-05 14:07:09.750 UTC
    const Case cases[] = {
        {"UTC0", "2024-03-05T14:07:09"},
        {"XYZ-3", "2024-03-05T17:07:09"},
        {"XYZ+15", "2024-03-04T23:07:09"},
    };
    for (const auto& c : cases) {
        TimeZone zone(c.zone);
        EXPECT_EQ(Trash::deletionDateText(deletionTime), c.text) << c.zone;
    }
}

TEST_F(TrashTest, FailuresSayWhatWentWrong)
{
    EXPECT_EQ(errorOf([&] { trash.moveToTrash(dir / "missing.otf"); }), TrashError::sourceMissing);
    EXPECT_EQ(errorOf([&] { trash.moveToTrash(dir / "missing/Serif.otf"); }), TrashError::sourceMissing);
    EXPECT_EQ(errorOf([&] { trash.moveToTrash(fs::path()); }), TrashError::sourceMissing);
    EXPECT_EQ(errorOf([&] { trash.moveToTrash("/"); }), TrashError::failed);
    // Nothing was made for items that were never there.
    EXPECT_FALSE(fs::exists(dir / "data/Trash/info") && !fs::is_empty(dir / "data/Trash/info"));
}

TEST_F(TrashTest, AnItemInAReadOnlyFolderIsNotPermitted)
{
    writeFile(dir / "locked/Serif.otf", "OTTO");
    std::optional<TrashError> error;
    {
        ReadOnly lock(dir / "locked");
        if (!lock.active())
            GTEST_SKIP() << "cannot make a folder read-only here";
        error = errorOf([&] { trash.moveToTrash(dir / "locked/Serif.otf"); });
    }
    EXPECT_EQ(error, TrashError::notPermitted);
    EXPECT_EQ(readFile(dir / "locked/Serif.otf"), "OTTO");
    EXPECT_TRUE(!fs::exists(dir / "data/Trash/info") || fs::is_empty(dir / "data/Trash/info"));
}

TEST_F(TrashTest, AReadOnlyTrashIsNoTrash)
{
    for (const char* part : {"info", "files"}) {
        SCOPED_TRACE(part);
        fs::create_directories(dir / "data/Trash/files");
        fs::create_directories(dir / "data/Trash/info");
        writeFile(dir / "Serif.otf", "OTTO");
        std::optional<TrashError> error;
        {
            ReadOnly lock(dir / "data/Trash" / part);
            if (!lock.active())
                GTEST_SKIP() << "cannot make a folder read-only here";
            error = errorOf([&] { trash.moveToTrash(dir / "Serif.otf"); });
        }
        EXPECT_EQ(error, TrashError::noTrashAvailable);
        // The item stays, and no info is left without its item.
        EXPECT_EQ(readFile(dir / "Serif.otf"), "OTTO");
        EXPECT_THAT(namesIn(dir / "data/Trash/info"), ::testing::IsEmpty());
        EXPECT_THAT(namesIn(dir / "data/Trash/files"), ::testing::IsEmpty());
    }
}

TEST_F(TrashTest, AHomeTrashThatCannotBeMadeIsNoTrash)
{
    fs::create_directories(dir / "data");
    writeFile(dir / "Serif.otf", "OTTO");
    const fs::path volumeTrash = Trash::topdirOf(dir) / (".Trash-" + std::to_string(::geteuid()));
    const bool volumeTrashExisted = fs::exists(volumeTrash);
    std::optional<TrashError> error;
    {
        ReadOnly lock(dir / "data");
        if (!lock.active())
            GTEST_SKIP() << "cannot make a folder read-only here";
        error = errorOf([&] { trash.moveToTrash(dir / "Serif.otf"); });
    }
    EXPECT_EQ(error, TrashError::noTrashAvailable);
    EXPECT_TRUE(fs::exists(dir / "Serif.otf"));
    // Never a trash at the volume's top instead: the home device has the home trash.
    EXPECT_EQ(fs::exists(volumeTrash), volumeTrashExisted);
}

TEST_F(TrashTest, TheTrashCannotGoIntoItself)
{
    fs::create_directories(dir / "data/Trash/files");
    fs::create_directories(dir / "data/Trash/info");
    EXPECT_EQ(errorOf([&] { trash.moveToTrash(dir / "data/Trash"); }), TrashError::failed);
    EXPECT_THAT(namesIn(dir / "data/Trash/info"), ::testing::IsEmpty());
    EXPECT_THAT(namesIn(dir / "data/Trash/files"), ::testing::IsEmpty());
}

TEST_F(TrashTest, TheHomeTrashIsFoundAndMadeOnlyWhenAsked)
{
    writeFile(dir / "Fonts/Serif.otf", "OTTO");
    EXPECT_EQ(trash.folderFor(dir / "Fonts/Serif.otf"), std::nullopt);
    EXPECT_FALSE(fs::exists(dir / "data/Trash"));

    auto made = trash.folderFor(dir / "Fonts/Serif.otf", true);
    EXPECT_EQ(made, (Trash::Folder{dir / "data/Trash", {}}));
    EXPECT_TRUE(fs::is_directory(dir / "data/Trash/files"));
    EXPECT_TRUE(fs::is_directory(dir / "data/Trash/info"));
    EXPECT_EQ(trash.folderFor(dir / "Fonts/Serif.otf"), made);
}

TEST_F(TrashTest, ContainsWhatWasMovedThere)
{
    writeFile(dir / "Fonts/Serif.otf", "OTTO");
    writeFile(dir / "Fonts/Sub/Sans.otf", "OTTO");
    EXPECT_FALSE(trash.contains(dir / "Fonts/Serif.otf"));

    auto file = trash.moveToTrash(dir / "Fonts/Serif.otf", deletionTime);
    auto folder = trash.moveToTrash(dir / "Fonts/Sub", deletionTime);
    EXPECT_TRUE(trash.contains(file.location));
    EXPECT_TRUE(trash.contains(folder.location / "Sans.otf"));
    EXPECT_FALSE(trash.contains(dir / "Fonts"));
    EXPECT_FALSE(trash.contains(dir / "data/Trash"));
    EXPECT_FALSE(trash.contains(dir / "nowhere/Serif.otf"));
}

TEST(TrashVolume, TheTopFolderIsTheHighestOnTheSameDevice)
{
    fs::path dir = fs::canonical(makeTempDir("top"));
    fs::path top = Trash::topdirOf(dir);
    struct stat here {}, atTop {};
    ASSERT_EQ(::stat(dir.c_str(), &here), 0);
    ASSERT_EQ(::stat(top.c_str(), &atTop), 0);
    EXPECT_EQ(here.st_dev, atTop.st_dev);
    EXPECT_EQ(dir.string().rfind(top.string(), 0), 0u);
    if (top != "/") {
        struct stat above {};
        ASSERT_EQ(::stat(top.parent_path().c_str(), &above), 0);
        EXPECT_NE(above.st_dev, atTop.st_dev);
    }
    EXPECT_EQ(Trash::topdirOf("/proc/self"), "/proc");
}

TEST(TrashVolume, TheSharedTrashIsUsedOnlyWhenItIsSafe)
{
    const std::string uid = std::to_string(::geteuid());
    struct Case {
        const char* label;
        std::function<void(const fs::path& top)> setUp;
        // Relative to the top folder; empty when no trash may be used.
        std::string expected;
        bool create = true;
    };
    auto sticky = [](const fs::path& folder) {
        fs::create_directories(folder);
        fs::permissions(folder, static_cast<fs::perms>(01777), fs::perm_options::replace);
    };
    const std::vector<Case> cases = {
        {"nothing yet", [](const fs::path&) {}, ".Trash-" + uid},
        {"nothing yet and nothing to make", [](const fs::path&) {}, "", false},
        {"a shared trash with the sticky bit", [&](const fs::path& top) { sticky(top / ".Trash"); },
         ".Trash/" + uid},
        {"a shared trash without the sticky bit",
         [](const fs::path& top) {
             fs::create_directories(top / ".Trash");
             fs::permissions(top / ".Trash", static_cast<fs::perms>(0777), fs::perm_options::replace);
         },
         ".Trash-" + uid},
        {"a shared trash that is a link",
         [&](const fs::path& top) {
             sticky(top / "elsewhere");
             fs::create_directory_symlink(top / "elsewhere", top / ".Trash");
         },
         ".Trash-" + uid},
        {"a user folder in the shared trash that is a link",
         [&](const fs::path& top) {
             sticky(top / ".Trash");
             fs::create_directories(top / "mine");
             fs::create_directory_symlink(top / "mine", top / ".Trash" / uid);
         },
         ".Trash-" + uid},
        {"a user trash that is a link",
         [&](const fs::path& top) {
             fs::create_directories(top / "mine");
             fs::create_directory_symlink(top / "mine", top / (".Trash-" + uid));
         },
         ""},
        {"a user trash whose files folder is a link",
         [&](const fs::path& top) {
             fs::create_directories(top / (".Trash-" + uid) / "info");
             fs::create_directories(top / "mine");
             fs::create_directory_symlink(top / "mine", top / (".Trash-" + uid) / "files");
         },
         ""},
        {"a user trash that is a file", [&](const fs::path& top) { writeFile(top / (".Trash-" + uid), "x"); }, ""},
        {"an existing user trash, nothing to make",
         [&](const fs::path& top) {
             fs::create_directories(top / (".Trash-" + uid) / "files");
             fs::create_directories(top / (".Trash-" + uid) / "info");
         },
         ".Trash-" + uid, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::path top = fs::canonical(makeTempDir("volume"));
        c.setUp(top);
        auto folder = Trash::volumeFolder(top, c.create);
        if (c.expected.empty()) {
            EXPECT_EQ(folder, std::nullopt);
            continue;
        }
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->root, top / c.expected);
        EXPECT_EQ(folder->topdir, top);
        EXPECT_TRUE(fs::is_directory(folder->files()));
        EXPECT_TRUE(fs::is_directory(folder->info()));
        if (c.create) {
            EXPECT_EQ(modeOf(folder->root), 0700u);
        }
    }
}

TEST(TrashVolume, SomeoneElsesTrashFolderIsNeverUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    fs::path top = fs::canonical(makeTempDir("foreign"));
    fs::path planted = top / ".Trash-0";
    fs::create_directories(planted / "files");
    fs::create_directories(planted / "info");
    for (const auto& folder : {planted, planted / "files", planted / "info"})
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(Trash::volumeFolder(top, true), std::nullopt);
}

TEST(TrashVolume, InfoPathsAreRelativeToTheTopFolder)
{
    TimeZone zone("UTC0");
    fs::path top = fs::canonical(makeTempDir("volume"));
    writeFile(top / "Type Library/Serif.otf", "OTTO");
    auto folder = Trash::volumeFolder(top, true);
    ASSERT_TRUE(folder);

    Trash trash(top / "unused-home");
    auto trashed = trash.moveToTrash(top / "Type Library/Serif.otf", *folder, deletionTime);
    EXPECT_EQ(trashed.location, folder->files() / "Serif.otf");
    EXPECT_EQ(readFile(trashed.infoFile),
              "[Trash Info]\nPath=Type%20Library/Serif.otf\nDeletionDate=2024-03-05T14:07:09\n");
    EXPECT_FALSE(fs::exists(top / "unused-home"));
}

TEST(TrashVolume, AnotherVolumeIsNeverServedByTheHomeTrash)
{
    // /proc is a volume of its own where nothing can be trashed: the item is
    // refused, and never copied into the home trash on another device.
    fs::path home = fs::canonical(makeTempDir("home")) / "Trash";
    Trash trash(home);
    auto error = errorOf([&] { trash.moveToTrash("/proc/self/comm"); });
    EXPECT_THAT(error, ::testing::AnyOf(TrashError::notPermitted, TrashError::noTrashAvailable));
    EXPECT_FALSE(fs::exists(home));

    // A home trash on another device than the item is not the item's trash.
    fs::path item = fs::canonical(makeTempDir("item")) / "Serif.otf";
    writeFile(item, "OTTO");
    struct stat shm {}, here {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(item.c_str(), &here) != 0 || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second volume to compare with";
    Trash elsewhere("/dev/shm/glyphora-no-such-folder/Trash");
    EXPECT_NE(elsewhere.folderFor(item), (Trash::Folder{elsewhere.homeTrash(), {}}));
    EXPECT_FALSE(fs::exists("/dev/shm/glyphora-no-such-folder"));
}
