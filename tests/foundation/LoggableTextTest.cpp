#include "foundation/LoggableText.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

using namespace glyphora;

namespace {

using namespace std::string_literals;

// No byte that ends or bends a log line: no C0 control, no DEL.
bool onePlainLine(const std::string& text)
{
    for (unsigned char byte : text)
        if (byte < 0x20 || byte == 0x7F)
            return false;
    return true;
}

} // namespace

TEST(LoggableText, EscapesWhatCouldBreakOrDisguiseALine)
{
    struct Case {
        std::string text;
        std::string logged;
    };
    const Case cases[] = {
        {"", ""},
        {"GlyphoraTest-Regular", "GlyphoraTest-Regular"},
        {"Caf\u00E9 Men\u00FC \u4E2D\U0001F600", "Caf\u00E9 Men\u00FC \u4E2D\U0001F600"},
        {"two\nlines\r\tend", "two\\nlines\\r\\tend"},
        {"\0\0\0\0"s, "\\x00\\x00\\x00\\x00"},
        {"a\x1B[31mred", "a\\x1B[31mred"},
        {"del\x7F", "del\\x7F"},
        {"next\u0085line", "next\\u{0085}line"},
        {"sep\u2028par\u2029", "sep\\u{2028}par\\u{2029}"},
        {"abc\u202Edef\u2066", "abc\\u{202E}def\\u{2066}"},
        // A backslash is doubled, so "\\n" in the font never reads as our escape.
        {"C:\\n", "C:\\\\n"},
        // Ill-formed UTF-8 shows its bytes; a real replacement character stays.
        {"\xFF" "a\xC3", "\\xFFa\\xC3"},
        {"\xE2\x82" "a", "\\xE2\\x82a"},
        {"\uFFFD", "\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loggableText(c.text), c.logged) << c.logged;
}

TEST(LoggableText, IsBoundedWithoutCuttingACharacterOrAnEscape)
{
    // The table directory that claimed 65,535 tables of NUL tags.
    const std::string nul(155'000, '\0');
    std::string fifty;
    for (int i = 0; i < 50; ++i)
        fifty += "\\x00";
    EXPECT_EQ(loggableText(nul), fifty + "... (154950 more bytes)");

    struct Case {
        std::string text;
        std::size_t limit;
        std::string logged;
    };
    const Case cases[] = {
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcdef... (1 more bytes)"},
        // "é" is two bytes: a limit of 5 keeps two of them whole.
        {"\u00E9\u00E9\u00E9", 5, "\u00E9\u00E9... (2 more bytes)"},
        // An escape is kept whole or left out whole.
        {"ab\ncd", 3, "ab... (3 more bytes)"},
        {"ab\ncd", 4, "ab\\n... (2 more bytes)"},
        {"x", 0, "... (1 more bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loggableText(c.text, c.limit), c.logged) << c.text;
}

TEST(LoggableText, AnyBytesGiveOnePlainBoundedLine)
{
    std::mt19937 random(17);
    for (int round = 0; round < 500; ++round) {
        std::string bytes(random() % 600, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        const std::string logged = loggableText(bytes);
        EXPECT_TRUE(onePlainLine(logged)) << round;
        // The text part is bounded; the note after it is short.
        EXPECT_LE(logged.size(), loggableTextLimit + 32) << round;
    }
}

TEST(LoggableText, TagsAndListsAreBoundedToo)
{
    EXPECT_EQ(loggableTag(0x47535542), "GSUB");
    EXPECT_EQ(loggableTag(0), "\\x00\\x00\\x00\\x00");
    EXPECT_EQ(loggableTag(0x410A42FF), "A\\nB\\xFF");

    EXPECT_EQ(loggableList(std::vector<std::string>{}), "[]");
    EXPECT_EQ(loggableList(std::set<std::string>{"a\nb", "c"}), "[a\\nb, c]");
    const std::vector<std::string> tags(65'535, std::string(4, '\0'));
    const std::string logged = loggableList(tags);
    EXPECT_TRUE(logged.ends_with("] and 65519 more")) << logged;
    EXPECT_LT(logged.size(), 400u);
    EXPECT_TRUE(onePlainLine(logged));
    EXPECT_EQ(loggableList(std::vector<std::uint32_t>{0x47535542, 0}), "[GSUB, \\x00\\x00\\x00\\x00]");
}
