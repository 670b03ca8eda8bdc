#include "foundation/Localization.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(Localization, FallsBackToTheEnglishDefaultUntilTranslated)
{
    EXPECT_EQ(tr("test.key.one", "One", "a comment"), "One");
    installTranslations({{"test.key.one", "Eins"}});
    EXPECT_EQ(tr("test.key.one", "One"), "Eins");
}

TEST(Localization, FormatsDirectives)
{
    struct Case {
        const char* format;
        std::vector<std::string> arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"%@ of %@", {"3", "10"}, "3 of 10"},
        {"%2$@ before %1$@", {"a", "b"}, "b before a"},
        {"%02d:%02d", {"5", "30"}, "05:30"},
        {"%ld fonts", {"12"}, "12 fonts"},
        {"100%% done", {}, "100% done"},
        {"%@ and %@", {"only"}, "only and "},
        {"trailing %", {}, "trailing %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatLocalized(c.format, c.arguments), c.expected) << c.format;
}
