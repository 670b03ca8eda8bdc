#include "platform/desktop/LoginItem.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace glyphora;
using desktop::LoginItem;
namespace fs = std::filesystem;

namespace {

std::string execValue(const fs::path& entry)
{
    const std::string text = glyphora::testing::readFile(entry);
    const auto start = text.find("\nExec=");
    if (start == std::string::npos)
        return {};
    const auto end = text.find('\n', start + 1);
    return text.substr(start + 6, end - start - 6);
}

} // namespace

TEST(LoginItemTest, ExecLineQuotesAndEscapesThePath)
{
    struct Case {
        const char* path;
        const char* line;
    };
    const Case cases[] = {
        {"/usr/bin/glyphora", R"("/usr/bin/glyphora" --background)"},
        {"/opt/My Fonts/glyphora", R"("/opt/My Fonts/glyphora" --background)"},
        {"/opt/a\"b/glyphora", R"("/opt/a\\"b/glyphora" --background)"},
        {"/opt/$HOME/`x`/glyphora", R"("/opt/\\$HOME/\\`x\\`/glyphora" --background)"},
        {"/opt/back\\slash/glyphora", R"("/opt/back\\\\slash/glyphora" --background)"},
        {"/opt/100%/glyphora", R"("/opt/100%%/glyphora" --background)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginItem::execLine(c.path), c.line) << c.path;
}

TEST(LoginItemTest, RegisterWritesAnEntryWithTheAbsolutePathAndUnregisterRemovesIt)
{
    const fs::path folder = glyphora::testing::makeTempDir("autostart") / "autostart";
    LoginItem item(folder, "/usr/local/bin/glyphora");
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);

    item.registerItem();
    ASSERT_TRUE(fs::exists(folder / LoginItem::defaultFileName));
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    EXPECT_EQ(execValue(item.entryFile()), R"("/usr/local/bin/glyphora" --background)");
    EXPECT_NE(glyphora::testing::readFile(item.entryFile()).find("[Desktop Entry]\nType=Application\n"),
              std::string::npos);
    // Nothing but the entry is left in the folder.
    EXPECT_EQ(glyphora::testing::namesIn(folder), std::vector<std::string>{LoginItem::defaultFileName});

    item.registerItem(); // again: replaced, still one entry
    EXPECT_EQ(glyphora::testing::namesIn(folder).size(), 1u);

    item.unregisterItem();
    EXPECT_FALSE(fs::exists(item.entryFile()));
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    EXPECT_NO_THROW(item.unregisterItem());
}

TEST(LoginItemTest, ARelativeProgramPathIsMadeAbsolute)
{
    const fs::path folder = glyphora::testing::makeTempDir("autostart");
    LoginItem item(folder, "bin/glyphora");
    item.registerItem();
    const std::string exec = execValue(item.entryFile());
    ASSERT_GT(exec.size(), 2u);
    EXPECT_EQ(exec.substr(0, 2), "\"/");
    EXPECT_NE(exec.find("/bin/glyphora\" --background"), std::string::npos);
}

TEST(LoginItemTest, AnEntryTheUserSwitchedOffReadsAsNotRegistered)
{
    const fs::path folder = glyphora::testing::makeTempDir("autostart");
    LoginItem item(folder, "/usr/bin/glyphora");
    struct Case {
        const char* extra;
        LoginItem::Status status;
    };
    const Case cases[] = {
        {"", LoginItem::Status::enabled},
        {"Hidden=true\n", LoginItem::Status::notRegistered},
        {"Hidden=false\n", LoginItem::Status::enabled},
        {"X-GNOME-Autostart-enabled=false\n", LoginItem::Status::notRegistered},
        {"[Desktop Action x]\nHidden=true\n", LoginItem::Status::enabled},
    };
    for (const auto& c : cases) {
        glyphora::testing::writeFile(item.entryFile(), std::string("[Desktop Entry]\nType=Application\n") + c.extra);
        EXPECT_EQ(item.status(), c.status) << c.extra;
    }
}

TEST(LoginItemTest, TheDefaultFolderFollowsXdgConfigHome)
{
    EXPECT_EQ(LoginItem::defaultFolder(), fs::path(std::getenv("XDG_CONFIG_HOME")) / "autostart");
}

TEST(LoginItemTest, AFolderThatCannotBeMadeFailsToRegister)
{
    const fs::path root = glyphora::testing::makeTempDir("autostart");
    glyphora::testing::writeFile(root / "file", "not a folder");
    LoginItem item(root / "file" / "autostart", "/usr/bin/glyphora");
    EXPECT_THROW(item.registerItem(), LoginItem::Failure);
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
}
