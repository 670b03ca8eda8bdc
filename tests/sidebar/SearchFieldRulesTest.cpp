#include "sidebar/SearchFieldRules.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(SearchFieldRules, SuggestionsWindowHangsTwoBelowTheField)
{
    struct Case {
        const char* name;
        bool startsOnLeft;
        Point expected;
    };
    // A field 300 wide at x = 1000 whose bottom edge is at y = 500.
    const Rect field{{1000, 478}, {300, 22}};
    const Case cases[] = {
        {"text on the left: right edges aligned", true, {1090, 502}},
        {"right to left: left edges aligned", false, {1000, 502}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(suggestionsWindowOrigin(field, c.startsOnLeft), c.expected);
    }
    EXPECT_EQ(suggestionsListSize, (Size{210, 113.2}));
}

TEST(SearchFieldRules, PasteKeepsOneLine)
{
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"line feed", "a\nb", "a b"},
        {"carriage return and line feed are two newlines", "a\r\nb", "a  b"},
        {"vertical tab and form feed", "a\vb\fc", "a b c"},
        {"next line", "a\xC2\x85" "b", "a b"},
        {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a b c"},
        {"a tab stays", "a\tb", "a\tb"},
        {"other text of two and three bytes stays", "\xC3\xA9\xE2\x80\x94", "\xC3\xA9\xE2\x80\x94"},
        {"a cut-off separator at the end stays", "a\xE2\x80", "a\xE2\x80"},
        {"empty", "", ""},
        {"percent and underscore are text", "%_\n*", "%_ *"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(singleLinePaste(c.text), c.expected);
    }
}
