#include "foundation/UnicodeScalars.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(UnicodeScalars, DecodesAndReplacesIllFormedSequences)
{
    struct Case {
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"", U""},
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
        {"\x80", U"\uFFFD"},                         // a lone continuation byte
        {"\xC3", U"\uFFFD"},                         // truncated at the end
        {"\xE2\x82" "a", U"\uFFFD" "a"},              // one replacement for the truncated sequence
        {"\xF0\x9F\x98", U"\uFFFD"},
        {"\xC0\x80", U"\uFFFD\uFFFD"},               // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},     // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xF5" "a", U"\uFFFD" "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unicodeScalars(c.text), c.expected) << c.text;
}

TEST(UnicodeScalars, EncodesAndCountsCharacters)
{
    EXPECT_EQ(utf8String(U"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8String(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");

    struct Case {
        std::string text;
        std::size_t characters;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\r\n", 1},
        {"e\xCC\x81", 1},                                     // e + combining acute
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 1},              // a flag: two regional indicators
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", 1}, // a ZWJ sequence
        {"a\xFF" "b", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(graphemeCount(c.text), c.characters) << c.text;

    const auto clusters = graphemeClusters("ae\xCC\x81z");
    ASSERT_EQ(clusters.size(), 3u);
    EXPECT_EQ(clusters[1], "e\xCC\x81");
}
