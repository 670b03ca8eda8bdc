#include "FakeDesktopServices.h"
#include "TestEnvironment.h"
#include "platform/facilities/desktop/qt/FileManagerReveal.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace glyphora;

namespace {

TEST(FileURI, EveryByteOutsideTheUnreservedSetIsEncoded)
{
    struct Case {
        const char* path;
        const char* uri;
    };
    const std::vector<Case> cases = {
        {"/home/al/Fonts", "file:///home/al/Fonts"},
        {"/home/al/My Fonts/a&b;$(x).ttf", "file:///home/al/My%20Fonts/a%26b%3B%24%28x%29.ttf"},
        {"/media/al/Disk/Caf\xC3\xA9#1?", "file:///media/al/Disk/Caf%C3%A9%231%3F"},
        {"/a/100%/'q'\n", "file:///a/100%25/%27q%27%0A"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(fileURI(entry.path), entry.uri) << entry.path;
}

class FileManagerRevealTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus_.isRunning()) << "dbus-daemon did not start"; }

    FileManagerReveal make()
    {
        FileManagerReveal::Options options;
        options.bus = bus_.connect(QStringLiteral("application"));
        options.openFolder = [this](const std::filesystem::path& folder) {
            opened.push_back(folder);
            return true;
        };
        options.timeoutMs = 2000;
        return FileManagerReveal(options);
    }

    PrivateBus bus_;
    std::vector<std::filesystem::path> opened;
};

TEST_F(FileManagerRevealTest, TheFileManagerReceivesTheEncodedURIs)
{
    FakeFileManager manager;
    QDBusConnection connection = bus_.connect(QStringLiteral("file-manager"));
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    FileManagerReveal reveal = make();
    EXPECT_TRUE(reveal.showItems({"/home/al/My Fonts"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.shown.empty(); }, 10000));
    EXPECT_EQ(manager.shown[0], QStringList{QStringLiteral("file:///home/al/My%20Fonts")});
    QTest::qWait(50);
    EXPECT_TRUE(opened.empty());
}

TEST_F(FileManagerRevealTest, WithoutAFileManagerTheParentFolderIsOpened)
{
    FileManagerReveal reveal = make();
    EXPECT_TRUE(reveal.showItems({"/home/al/Fonts/Serif"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 10000));
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{"/home/al/Fonts"});

    // No bus at all: at once.
    FileManagerReveal::Options options;
    options.bus = QDBusConnection(QStringLiteral("not-connected"));
    options.openFolder = [this](const std::filesystem::path& folder) {
        opened.push_back(folder);
        return false;
    };
    EXPECT_FALSE(FileManagerReveal(options).showItems({"/srv/x"}));
    EXPECT_EQ(opened.back(), "/srv");
}

// A file manager that fails after the call returned, and a folder that its
// handler cannot open either: the owner is told, once, with the folder.
TEST_F(FileManagerRevealTest, WhenNothingCanShowTheFolderTheOwnerIsTold)
{
    FileManagerReveal::Options options;
    options.bus = bus_.connect(QStringLiteral("application"));
    options.openFolder = [this](const std::filesystem::path& folder) {
        opened.push_back(folder);
        return false;
    };
    options.timeoutMs = 2000;
    std::vector<std::filesystem::path> told;
    options.unavailable = [&](const std::filesystem::path& folder) { told.push_back(folder); };
    EXPECT_TRUE(FileManagerReveal(options).showItems({"/home/al/Fonts/Serif"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 10000));
    EXPECT_EQ(told, std::vector<std::filesystem::path>{"/home/al/Fonts"});
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{"/home/al/Fonts"});
}

// No session bus (so no file manager to ask) on a desktop whose Qt platform
// plugin opens no documents (offscreen opens none): xdg-open on the PATH
// opens the folder holding the item, handed the path as one argument. With
// neither, the call says that nothing could show it.
TEST(FileManagerRevealWithoutBus, XdgOpenOpensTheFolderAndWithoutItTheCallSaysSo)
{
    const std::filesystem::path bin = glyphora::testing::makeTempDir("xdg-open-bin");
    const std::filesystem::path asked = bin / "asked";
    glyphora::testing::writeFile(bin / "xdg-open",
                                 "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > \"" + asked.string() +
                                     ".part\"\n/bin/mv \"" + asked.string() + ".part\" \"" + asked.string() + "\"\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::filesystem::path empty = glyphora::testing::makeTempDir("no-xdg-open");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";

    FileManagerReveal::Options options;
    options.bus = QDBusConnection(QStringLiteral("not-connected"));
    ASSERT_FALSE(options.bus.isConnected());

    setenv("PATH", bin.c_str(), 1);
    const bool opened = FileManagerReveal(options).showItems({"/home/al/My Fonts/Serif $x.otf"});
    const bool ran = QTest::qWaitFor([&] { return std::filesystem::exists(asked); }, 10000);
    setenv("PATH", empty.c_str(), 1);
    const bool openedWithout = FileManagerReveal(options).showItems({"/home/al/Fonts/Serif.otf"});
    setenv("PATH", path.c_str(), 1);

    EXPECT_TRUE(opened);
    ASSERT_TRUE(ran);
    EXPECT_EQ(glyphora::testing::readFile(asked), "file:///home/al/My%20Fonts|");
    EXPECT_FALSE(openedWithout);
}

} // namespace
