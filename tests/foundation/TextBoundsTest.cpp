#include "foundation/TextBounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;
using namespace std::string_literals;

// The cut keeps whole code points: a multi-byte one at the bound is kept or
// left out whole, never split; ill-formed bytes are bounded too.
TEST(TextBounds, CutKeepsWholeCodePointsWithinTheBound)
{
    const std::string e = "\xC3\xA9";           // é, 2 bytes
    const std::string euro = "\xE2\x82\xAC";    // €, 3 bytes
    const std::string face = "\xF0\x9F\x98\x80"; // U+1F600, 4 bytes
    struct Case {
        const char* what;
        std::string text;
        std::size_t bound;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"empty", "", 3, ""},
        {"shorter than the bound", "ab", 3, "ab"},
        {"exactly the bound", "abc", 3, "abc"},
        {"ASCII beyond the bound", "abcdef", 3, "abc"},
        {"a bound of zero", "abc", 0, ""},
        {"two-byte code point last within the bound", "ab" + e + "z", 3, "ab" + e},
        {"two-byte code point just beyond the bound", "abc" + e, 3, "abc"},
        {"three-byte code points only", euro + euro + euro + euro, 2, euro + euro},
        {"four-byte code point at the edge", "a" + face + face, 2, "a" + face},
        {"four-byte code points fill four bytes each", face + face + face, 2, face + face},
        {"combining mark after its base counts alone", "e\xCC\x81" "f", 1, "e"},
        {"NUL is a code point like any other", "a\0b\0c"s, 4, "a\0b\0"s},
        {"stray continuation bytes count one each", "\x80\x80\x80\x80", 2, "\x80\x80"},
        {"a lead byte takes only the continuation bytes it claims", "\xC3" + std::string(100, '\x80'), 2,
         "\xC3\x80\x80"},
        {"a sequence cut short by the end of the text is kept as it was", "ab\xE2\x82", 5, "ab\xE2\x82"},
    };
    for (const auto& c : cases) {
        const std::string_view kept = textbounds::cut(c.text, c.bound);
        EXPECT_EQ(std::string(kept), c.kept) << c.what;
        EXPECT_LE(kept.size(), 4 * c.bound) << c.what;
        // What is kept is kept again as it is: a value read back is the value written.
        EXPECT_EQ(textbounds::cut(kept, c.bound), kept) << c.what;
    }
}
