#include "platform/scripting/KeyCode.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
    ::setenv("XKB_DEFAULT_LAYOUT", "us", 1);
    const KeyCode::Table& first = KeyCode::table();
    EXPECT_EQ(KeyCode::find("a")->code, 30);
    ::setenv("XKB_DEFAULT_LAYOUT", "fr", 1); // "a" would be KEY_Q
    EXPECT_EQ(&KeyCode::table(), &first);
    EXPECT_EQ(KeyCode::find("a")->code, 30);
    ::unsetenv("XKB_DEFAULT_LAYOUT");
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
