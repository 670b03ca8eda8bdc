#include "platform/facilities/scripting/KeyCode.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace glyphora;

namespace {

const KeyCode::Table& usTable()
{
    static const KeyCode::Table table = KeyCode::buildTable({"evdev", "pc105", "us", "", ""});
    return table;
}

const ModifierFlags noFlags{};
const ModifierFlags shiftFlag{ModifierFlags::shift};

} // namespace

TEST(KeyCodeTest, LettersAndSymbolsOnTheUsLayout)
{
    ASSERT_FALSE(usTable().empty());
    struct Case {
        const char* character;
        std::uint16_t code; // evdev
        ModifierFlags flags;
    };
    const Case cases[] = {
        {"a", 30, noFlags},   // KEY_A
        {"A", 30, shiftFlag}, // the same key with Shift
        {"=", 117, noFlags},  // KEY_EQUAL (13) and KEY_KPEQUAL (117)
        {"1", 79, noFlags},   // main row (2) and keypad (79): the higher code
        {"+", 78, noFlags},   // KEY_KPPLUS beats Shift+KEY_EQUAL (13)
    };
    for (const Case& c : cases) {
        const auto key = KeyCode::find(c.character, usTable());
        ASSERT_TRUE(key) << c.character;
        EXPECT_EQ(key->character, c.character);
        EXPECT_EQ(key->code, c.code) << c.character;
        EXPECT_EQ(key->modifierFlags, c.flags) << c.character;
    }
    // For each character and key only the first combination survives: "a"
    // is not listed again under Option or Control.
    const auto& entries = usTable().entries.at("a");
    ASSERT_EQ(entries.size(), 1u);
}

TEST(KeyCodeTest, BaseCharactersDropTheCharacterItselfAndControls)
{
    EXPECT_EQ(KeyCode::baseCharacters("+", usTable()), std::vector<std::string>{"="});
    EXPECT_EQ(KeyCode::baseCharacters("A", usTable()), std::vector<std::string>{"a"});
    EXPECT_TRUE(KeyCode::baseCharacters("a", usTable()).empty());
    // Control+A types U+0001; its key's base is "a".
    EXPECT_EQ(KeyCode::baseCharacters("\x01", usTable()), std::vector<std::string>{"a"});
    // No key types it.
    EXPECT_FALSE(KeyCode::find("€", usTable()));
    EXPECT_TRUE(KeyCode::baseCharacters("€", usTable()).empty());
}

TEST(KeyCodeTest, OptionIsTheThirdLevel)
{
    // The German layout types "@" with AltGr+Q (KEY_Q = 16).
    const KeyCode::Table de = KeyCode::buildTable({"evdev", "pc105", "de", "", ""});
    ASSERT_FALSE(de.empty());
    const auto at = KeyCode::find("@", de);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->code, 16);
    EXPECT_EQ(at->modifierFlags, ModifierFlags{ModifierFlags::option});
    EXPECT_EQ(KeyCode::find("z", de)->code, 21); // KEY_Y position
}

TEST(KeyCodeTest, TheSharedTableIsBuiltOnceForTheEnvironmentsLayout)
{
    // No X server answers: the environment's layout is the session's.
    const char* display = std::getenv("DISPLAY");
    const std::optional<std::string> oldDisplay = display ? std::optional<std::string>(display) : std::nullopt;
    ::setenv("DISPLAY", ":64999", 1);
    ::setenv("XKB_DEFAULT_LAYOUT", "us", 1);
    const KeyCode::Table& first = KeyCode::table();
    EXPECT_EQ(KeyCode::find("a")->code, 30);
    ::setenv("XKB_DEFAULT_LAYOUT", "fr", 1); // "a" would be KEY_Q
    EXPECT_EQ(&KeyCode::table(), &first);
    EXPECT_EQ(KeyCode::find("a")->code, 30);
    ::unsetenv("XKB_DEFAULT_LAYOUT");
    if (oldDisplay)
        ::setenv("DISPLAY", oldDisplay->c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    // A layout that does not exist gives an empty table, not a crash.
    EXPECT_TRUE(KeyCode::buildTable({"evdev", "pc105", "no-such-layout", "", ""}).empty());
}

TEST(KeyCodeTest, FlagTexts)
{
    struct Case {
        std::uint32_t flags;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {ModifierFlags::command | ModifierFlags::shift, "⌘⇧"},
        {ModifierFlags::control | ModifierFlags::option | ModifierFlags::function, "⌥⌃f"},
        {ModifierFlags::capsLock | ModifierFlags::numericPad | ModifierFlags::help, ""},
        {ModifierFlags::function | ModifierFlags::control | ModifierFlags::shift | ModifierFlags::option |
             ModifierFlags::command,
         "⌘⌥⇧⌃f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModifierFlags{c.flags}.description(), c.text) << c.flags;
}

TEST(KeyCodeTest, FirstScalarValue)
{
    EXPECT_EQ(firstScalarValue("é"), 233u);           // U+00E9 as one scalar
    EXPECT_EQ(firstScalarValue("e\xCC\x81"), 0x65u);  // e + combining acute
    EXPECT_EQ(firstScalarValue("😀x"), 0x1F600u);
    EXPECT_FALSE(firstScalarValue(""));
    EXPECT_FALSE(firstScalarValue("\xFF"));
}

namespace {

// Sets an environment variable for the scope, and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Where "z" sits tells the German layout (KEY_Y, 21) from the US one (KEY_Z, 44).
std::optional<std::uint16_t> zKey(const KeyCode::Table& table)
{
    const auto key = KeyCode::find("z", table);
    return key ? std::optional(key->code) : std::nullopt;
}

bool onPath(const char* program)
{
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// An X server of the test's own (Xvfb), whose keymap the test may change.
class OwnXServer {
public:
    OwnXServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~OwnXServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }
    bool setLayout(const char* layout) const
    {
        const std::string command = "setxkbmap -display " + display_ + " " + layout + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace

TEST(KeyCodeTest, WithoutAnXServerTheEnvironmentNamesTheLayout)
{
    // No server answers at this display: the XKB_DEFAULT_* names decide.
    const char* nowhere = ":64999";
    EXPECT_TRUE(KeyCode::x11Table(nowhere).empty());
    {
        ScopedEnvironment layout("XKB_DEFAULT_LAYOUT", "de");
        const KeyCode::Table table = KeyCode::sessionTable(nowhere);
        EXPECT_EQ(zKey(table), 21);
        EXPECT_TRUE(KeyCode::find("ß", table));
    }
    {
        ScopedEnvironment layout("XKB_DEFAULT_LAYOUT", "us");
        EXPECT_EQ(zKey(KeyCode::sessionTable(nowhere)), 44);
    }
}

TEST(KeyCodeTest, AnXServersKeymapWinsOverTheEnvironment)
{
    if (!onPath("Xvfb"))
        GTEST_SKIP() << "needs Xvfb";
    OwnXServer server;
    ASSERT_FALSE(server.display().empty());
    // The server starts on the US layout; the environment names the German one.
    ScopedEnvironment layout("XKB_DEFAULT_LAYOUT", "de");
    const KeyCode::Table table = KeyCode::sessionTable(server.display().c_str());
    EXPECT_EQ(zKey(table), 44);
    EXPECT_FALSE(KeyCode::find("ß", table));
    EXPECT_EQ(KeyCode::baseCharacters("+", table), std::vector<std::string>{"="});

    // Where the server takes a new layout (an Xvfb applies setxkbmap only
    // once its keyboard has typed, which a test cannot always make it do),
    // the table follows the server's.
    if (!onPath("setxkbmap") || !server.setLayout("de") ||
        zKey(KeyCode::x11Table(server.display().c_str())) != std::optional<std::uint16_t>(21))
        return;
    ScopedEnvironment other("XKB_DEFAULT_LAYOUT", "us");
    const KeyCode::Table german = KeyCode::sessionTable(server.display().c_str());
    EXPECT_TRUE(KeyCode::find("ß", german));
    EXPECT_TRUE(KeyCode::baseCharacters("+", german).empty());
}
