#include "foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;
using namespace std::string_literals;

TEST(TextHelpers, FourCharCodes)
{
    static_assert(fourCharCode("wght") == 0x77676874u);
    static_assert(fourCharCode("CFF ") == 0x43464620u);
    EXPECT_THROW(fourCharCode("wgh"), std::invalid_argument);
    EXPECT_THROW(fourCharCode("wghtx"), std::invalid_argument);
    EXPECT_THROW(fourCharCode("w\xC3\xA9t"), std::invalid_argument); // four bytes, three characters

    EXPECT_EQ(stringFromFourCharCode(0x77676874u), "wght");
    EXPECT_EQ(stringFromFourCharCode(fourCharCode("opsz")), "opsz");
    EXPECT_EQ(stringFromFourCharCode(0x61620063u), "ab\0c"s);
    EXPECT_EQ(stringFromFourCharCode(0x00000000u), std::string(4, '\0'));
    EXPECT_FALSE(stringFromFourCharCode(0xA9616263u));
    EXPECT_FALSE(stringFromFourCharCode(0x61626380u));
}

TEST(TextHelpers, MultiLocalized)
{
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a\n  \nb", {"a", "", "b"}},             // a piece of spaces stays, empty
        {"\n\na\n", {"a"}},                       // empty pieces are left out
        {"\t one \xC2\xA0\n two", {"one", "two"}}, // tabs and no-break spaces trimmed
        {"", {}},
        {"a\r\nb", {"a\r\nb"}},                   // CR LF is one character, not the separator
    };
    for (const auto& c : cases)
        EXPECT_EQ(multiLocalized(c.text, "\n"), c.expected) << c.text;
    EXPECT_EQ(multiLocalized("a;b;;c", ";"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TextHelpers, SplitCamelCase)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"fontFeature", "font Feature"},
        {"HTMLParser", "HTML Parser"},
        {"myURLString", "myURL String"},
        {"caseA", "case A"},
        {"fooBAR", "fooBAR"},
        {"ABC", "ABC"},
        {"", ""},
        {"a Bc", "a Bc"},
        {"A", "A"},
        {"version2Beta", "version2 Beta"},
        {"ligature1", "ligature1"},
        {"stra\xC3\x9F" "e\xC3\x89" "cole", "stra\xC3\x9F" "e \xC3\x89" "cole"}, // É starts a word
        {"lowerSmallCaps", "lower Small Caps"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCamelCase(c.text), c.expected) << c.text;
}

TEST(TextHelpers, AppendInterpolation)
{
    struct Case {
        std::optional<double> value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {3.14159, 2, "3.14"}, {2.5, 0, "3.0"},     {1.25, -3, "1.0"}, {1.23456, 99, "1.23456"},
        {std::nullopt, 2, "nil"}, {-2.5, 0, "-3.0"}, {0.125, 2, "0.13"}, {100, 1, "100.0"},
        {0.1, 1, "0.1"},
    };
    for (const auto& c : cases) {
        std::string text = "x=";
        appendInterpolation(text, c.value, c.decimals);
        EXPECT_EQ(text, "x="s + c.expected);
    }
}

TEST(TextHelpers, CommonComponents)
{
    const std::u32string separators = U" -_";
    struct Case {
        std::vector<std::string> texts;
        bool caseSensitive;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"Foo Bold", "foo-bold"}, true, {}},
        {{"Foo Bold", "foo-bold"}, false, {"Foo", "Bold"}},
        {{"Sans Condensed Bold", "Sans Bold", "Sans_Light Bold"}, true, {"Sans", "Bold"}},
        {{"Bold Bold  Italic", "Bold"}, true, {"Bold", "Bold"}}, // the first text's repeats stay
        {{"--Only--"}, true, {"Only"}},
        {{}, false, {}},
        {{"\xC3\x89lan Bold", "\xC3\xA9lan bold"}, false, {"\xC3\x89lan", "Bold"}}, // Unicode lower-casing
    };
    for (const auto& c : cases)
        EXPECT_EQ(commonComponents(c.texts, separators, c.caseSensitive), c.expected);
}

TEST(TextHelpers, LongestCommonPrefix)
{
    const std::u32string space = U" ";
    struct Case {
        std::vector<std::string> texts;
        std::optional<std::u32string_view> boundaries;
        std::string expected;
    };
    const Case cases[] = {
        {{"Helvetica Neue Bold", "Helvetica Neue Light"}, space, "Helvetica Neue"},
        {{"Helvetica Neue Bold", "Helvetica Neue Light"}, std::nullopt, "Helvetica Neue "},
        {{"Helvetica Neue Bold", "Helvetica Neue Light"}, U"", "Helvetica Neue "},
        {{"Helvetica Neue Light", "Helvetica Neue Bold", "Helvetica Neue Black"}, space, "Helvetica Neue"},
        {{"Helvetica Bold", "Helvetica Bolder"}, space, "Helvetica Bold"}, // the prefix is a whole text
        {{"Helvetica Neue", "Helvetica Nova"}, space, "Helvetica"},
        {{"Abc", "Abd"}, space, ""},                                 // no boundary at all
        {{"  Abc", "  Abd"}, space, "  "},                          // only boundaries before it
        {{"Univers", "Futura"}, std::nullopt, ""},
        {{}, space, ""},
        {{"Only One"}, space, "Only One"},
        // A shared base letter is no common prefix when the accents differ.
        {{"Cafe\xCC\x81", "Cafe\xCC\x80"}, std::nullopt, "Caf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(longestCommonPrefix(c.texts, c.boundaries), c.expected);
}

TEST(TextHelpers, SmallConveniences)
{
    EXPECT_EQ(replacingCharacters("a/b:c//d", U"/:", "-"), "a-b-c--d");
    EXPECT_EQ(replacingCharacters("caf\xC3\xA9", U"\u00E9", "e"), "cafe");
    EXPECT_EQ(replacingCharacters("x\xFFy", U"y", "z"), "x\xFFz"); // ill-formed bytes are left alone

    EXPECT_EQ(truncate("abcdef", 3, "..."), "abc...");
    EXPECT_EQ(truncate("abc", 3, "..."), "abc");
    EXPECT_EQ(truncate("abc", 0, "\xE2\x80\xA6"), "\xE2\x80\xA6");
    EXPECT_EQ(truncate("e\xCC\x81tude", 1, "."), "e\xCC\x81."); // never cuts a character apart

    EXPECT_EQ(leftPadding("abc", 5, "0"), "00abc");
    EXPECT_EQ(leftPadding("abcdef", 4, "0"), "cdef");
    EXPECT_EQ(leftPadding("abc", 3, "0"), "abc");
    EXPECT_EQ(leftPadding("abc", 0, "0"), "");
    EXPECT_EQ(leftPadding("\xF0\x9F\x98\x80", 2, " "), " \xF0\x9F\x98\x80");

    EXPECT_EQ(unicodeRepresentation("A\xC3\xA9\xF0\x9F\x98\x80"), "\\u{41}\\u{E9}\\u{1F600}");
    EXPECT_EQ(unicodeRepresentation("\t"), "\\u{09}");
    EXPECT_EQ(unicodeRepresentation(""), "");

    EXPECT_EQ(djb2hash("ab"), 5863208);
    EXPECT_EQ(djb2hash(""), 5381);
}

TEST(LocalizedStandardCompare, NumbersByValueCaseAndAccentsAside)
{
    struct Case {
        std::string a, b;
        int sign;
    };
    const std::vector<Case> cases = {
        {"Fonts 2", "Fonts 10", -1},
        {"Fonts 10", "Fonts 9", 1},
        {"fonts", "Fonts", 0},
        {"Été", "ete", 0},
        {"Archive", "archives", -1},
        {"a1b", "a01b", 0},
        {"", "a", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        int result = localizedStandardCompare(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
        int reverse = localizedStandardCompare(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
    }
}

TEST(TextHelpers, Utf8PrefixNeverCutsACharacter)
{
    struct Case {
        std::string_view text;
        std::size_t bytes;
        std::string_view expected;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 0, ""},
        {"caf\xC3\xA9", 4, "caf"},                 // é is two bytes: it does not fit in 4
        {"caf\xC3\xA9", 5, "caf\xC3\xA9"},
        {"\xF0\x9F\x98\x80x", 3, ""},              // a four-byte emoji cut in its middle
        {"\xF0\x9F\x98\x80x", 4, "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glyphora::utf8Prefix(c.text, c.bytes), c.expected) << c.text << " / " << c.bytes;
}

TEST(TextHelpers, TrimmingKeepsWhatIsInside)
{
    struct Case {
        std::string_view text;
        std::string_view newlinesTrimmed;
        std::string_view allTrimmed;
    };
    const Case cases[] = {
        {"", "", ""},
        {"\n\r\n", "", ""},
        {" a b ", " a b ", "a b"},
        {"\n a\nb \r\n", " a\nb ", "a\nb"},
        {"\u2028x\u0085\u2029", "x", "x"},
        {"\u00A0x\u00A0", "\u00A0x\u00A0", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glyphora::trimmingNewlines(c.text), c.newlinesTrimmed) << c.text;
        EXPECT_EQ(glyphora::trimmingWhiteSpaceAndNewlines(c.text), c.allTrimmed) << c.text;
    }
}

TEST(TextHelpers, NamesFromFontsBecomeOneSafeFileComponent)
{
    const std::string longName(300, 'a');
    struct Case {
        std::string name;
        std::string safe;
    };
    const std::vector<Case> cases = {
        {"Sans Bold", "Sans Bold"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"a\\b", "a_b"},
        {std::string("a\0b\nc\x7F", 6), "a_b_c_"},
        {".", "Untitled"},
        {"..", "Untitled"},
        {" .hidden", "hidden"},
        {"", "Untitled"},
        {longName, std::string(200, 'a')},
        // Not cut inside a character: 199 bytes, then a two-byte letter.
        {std::string(199, 'a') + "\xC3\xA9", std::string(199, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(glyphora::safeFileComponent(c.name, "Untitled"), c.safe) << c.name;
    EXPECT_EQ(glyphora::safeFileComponent("...", ""), "");
    EXPECT_EQ(glyphora::safeFileComponent("caf\xC3\xA9", "x", 4), "caf");
}
