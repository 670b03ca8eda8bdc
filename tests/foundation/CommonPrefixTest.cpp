#include "foundation/CommonPrefix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;

namespace {

const std::u32string_view nameSeparators = U" _-\u2219";

TEST(CommonPrefix, CutsBackToAWordBoundary)
{
    struct Case {
        std::vector<std::string> strings;
        std::u32string_view separators;
        std::string expected;
    };
    const Case cases[] = {
        {{}, nameSeparators, ""},
        {{"Roboto"}, nameSeparators, "Roboto"},
        {{"Abc", "Abc"}, nameSeparators, "Abc"},
        {{"Helvetica Neue Bold", "Helvetica Neue Light"}, nameSeparators, "Helvetica Neue"},
        // The shorter text is the shared beginning itself.
        {{"Roboto Condensed", "Roboto"}, nameSeparators, "Roboto"},
        // The extremes decide, whatever the order of the list.
        {{"Foo Bar Light", "Foo Baz", "Foo Bar Bold"}, nameSeparators, "Foo"},
        {{"Abc", "Abd"}, nameSeparators, ""},
        {{"Arial", "Times"}, nameSeparators, ""},
        {{"Arial", "Times"}, U"", ""},
        {{"-Foo", "-Bar"}, nameSeparators, "-"},
        // Separators before the cut are dropped with it.
        {{"Foo - Bold", "Foo - Black"}, nameSeparators, "Foo"},
        // The separator just after the shared part ends a whole word.
        {{"Foo Bar", "Foo Bar Bold"}, nameSeparators, "Foo Bar"},
        {{"Foo Sans", "Foo_Serif"}, nameSeparators, "Foo"},
        {{"Foo∙Bold", "Foo∙Light"}, nameSeparators, "Foo"},
        // Without separators the raw shared part is kept.
        {{"Helvetica Neue Bold", "Helvetica Neue Light"}, U"", "Helvetica Neue "},
        // Case counts.
        {{"foo Bold", "Foo Bold"}, nameSeparators, ""},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& s : c.strings)
            joined += "[" + s + "]";
        EXPECT_EQ(commonPrefix(c.separators, c.strings), c.expected) << joined;
    }
}

} // namespace
