#include "platform/facilities/desktop/LoginItem.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

namespace {

struct ExecCase {
    const char* path;
    const char* line;
};
const ExecCase execCases[] = {
        {"/usr/bin/glyphora", R"("/usr/bin/glyphora" --background)"},
        {"/opt/My Fonts/glyphora", R"("/opt/My Fonts/glyphora" --background)"},
        {"/opt/a\"b/glyphora", R"("/opt/a\\"b/glyphora" --background)"},
        {"/opt/$HOME/`x`/glyphora", R"("/opt/\\$HOME/\\`x\\`/glyphora" --background)"},
        {"/opt/back\\slash/glyphora", R"("/opt/back\\\\slash/glyphora" --background)"},
        {"/opt/100%/glyphora", R"("/opt/100%%/glyphora" --background)"},
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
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

} // namespace

TEST(LoginItemTest, ExecLineQuotesAndEscapesThePath)
{
    for (const auto& c : execCases)
        EXPECT_EQ(LoginItem::execLine(c.path), c.line) << c.path;
}

TEST(LoginItemTest, TheProgramOfAnExecValueIsItsFirstArgumentUnescaped)
{
    // What this program writes, read back.
    for (const auto& c : execCases)
        EXPECT_EQ(LoginItem::programOfExec(c.line), std::optional<std::string>(c.path)) << c.line;
    struct Case {
        const char* value;
        std::optional<std::string> program;
    };
    const Case cases[] = {
        {"glyphora %F", "glyphora"},
        {"  /usr/local/bin/glyphora", "/usr/local/bin/glyphora"},
        {R"("/opt/My\sFonts/glyphora" %U)", "/opt/My Fonts/glyphora"},
        {R"(/opt/My\sFonts/glyphora %U)", "/opt/My"}, // a blank outside quotes ends the program
        {R"("/opt/My Fonts/glyphora" %F)", "/opt/My Fonts/glyphora"},
        {R"("/opt/unterminated %F)", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"%F", std::nullopt},
        {R"("/opt/a\nb" %F)", std::nullopt}, // a line break in the program
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginItem::programOfExec(c.value), c.program) << c.value;
}

TEST(LoginItemTest, TheInstalledProgramIsTheOneOfTheFirstEntryOfItsName)
{
    const fs::path root = glyphora::testing::makeTempDir("applications");
    const std::vector<fs::path> folders{root / "home", root / "local", root / "system"};
    const std::string name = LoginItem::defaultFileName;
    EXPECT_EQ(LoginItem::installedProgram(folders), std::nullopt) << "nothing installed";

    glyphora::testing::writeFile(root / "system" / name,
                                 "[Desktop Entry]\nType=Application\nName=Glyphora\nExec=glyphora %F\n");
    EXPECT_EQ(LoginItem::installedProgram(folders), fs::path("glyphora"));

    glyphora::testing::writeFile(root / "local" / name, "[Desktop Action new]\nExec=/elsewhere/other\n"
                                                        "[Desktop Entry]\nExec=\"/opt/My Fonts/glyphora\" %F\n");
    EXPECT_EQ(LoginItem::installedProgram(folders), fs::path("/opt/My Fonts/glyphora"));
    EXPECT_EQ(LoginItem::installedProgram(folders, "other.desktop"), std::nullopt);

    // The user's own copy, hidden, deletes the entry for the desktop.
    glyphora::testing::writeFile(root / "home" / name, "[Desktop Entry]\nExec=glyphora\nHidden=true\n");
    EXPECT_EQ(LoginItem::installedProgram(folders), std::nullopt);
    glyphora::testing::writeFile(root / "home" / name, "[Desktop Entry]\nName=Glyphora\n");
    EXPECT_EQ(LoginItem::installedProgram(folders), std::nullopt) << "no Exec";
}

TEST(LoginItemTest, LaunchAtLoginStartsWhatTheInstalledEntryStarts)
{
    const fs::path root = glyphora::testing::makeTempDir("xdg");
    ScopedVariable dataHome("XDG_DATA_HOME", (root / "data").string());
    ScopedVariable dataDirs("XDG_DATA_DIRS", (root / "prefix/share").string());
    ScopedVariable configHome("XDG_CONFIG_HOME", (root / "config").string());
    EXPECT_EQ(LoginItem::applicationFolders(),
              (std::vector<fs::path>{root / "data/applications", root / "prefix/share/applications"}));

    // Not installed: the running program, by its absolute path.
    {
        LoginItem item;
        item.registerItem();
        const std::string exec = execValue(item.entryFile());
        EXPECT_EQ(exec, LoginItem::execLine(fs::read_symlink("/proc/self/exe")));
        EXPECT_EQ(item.entryFile(), root / "config/autostart" / LoginItem::defaultFileName);
    }
    // Installed: the installed entry's program, as the entry names it.
    glyphora::testing::writeFile(root / "prefix/share/applications" / LoginItem::defaultFileName,
                                 "[Desktop Entry]\nType=Application\nExec=glyphora %F\n");
    LoginItem item;
    item.registerItem();
    EXPECT_EQ(execValue(item.entryFile()), R"("glyphora" --background)");
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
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
