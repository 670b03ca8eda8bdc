#include "storage/SanitizedTag.h"

#include <gtest/gtest.h>

using namespace glyphora;
using Names = std::vector<std::string>;

TEST(SanitizedTag, CleansFreeTextIntoAUserTagName)
{
    struct Case {
        std::string text;
        std::optional<std::string> name; // none: refused
    };
    const Case cases[] = {
        {"  Work / Clients //Acme ", "Work/Clients/Acme"},
        {"Line one\nLine two", "Line one Line two"},
        {"\tSpaced \u2028 out\u00A0", "Spaced   out"},
        {"/leading/and/trailing/", "leading/and/trailing"},
        {"a/ \n /b", "a/b"},
        {"Say \"hi\"/100% off", "Say \"hi\"/100% off"},
        {"O'Brien's; DROP TABLE tag;--", "O'Brien's; DROP TABLE tag;--"},
        {"a_b%c", "a_b%c"},
        {"a/#b", "a/#b"},
        {"a!", "a!"},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"  /  ", std::nullopt},
        {"!x", std::nullopt},
        {"#x/y", std::nullopt},
        {"  #x", std::nullopt},
        {" / !x", std::nullopt},
    };
    for (const auto& c : cases) {
        auto tag = SanitizedTag::fromText(c.text);
        ASSERT_EQ(tag.has_value(), c.name.has_value()) << c.text;
        if (tag) {
            EXPECT_EQ(tag->name, *c.name) << c.text;
            EXPECT_TRUE(tag->isOwnedByUser);
        }
    }
}

TEST(SanitizedTag, DerivesParentAndPaths)
{
    struct Case {
        SanitizedTag tag;
        std::optional<std::string> parent;
        Names paths;
    };
    const Case cases[] = {
        {{"a/b/c", true}, "a/b", {"a", "a/b", "a/b/c"}},
        {{"a", true}, std::nullopt, {"a"}},
        {{"50% off/\"x\"", true}, "50% off", {"50% off", "50% off/\"x\""}},
        {{"/Fonts/Pro", false}, std::nullopt, {"/Fonts/Pro"}},
        {{"//home/me/Fonts", false}, std::nullopt, {"//home/me/Fonts"}},
        {{"", true}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        auto parent = c.tag.parent();
        ASSERT_EQ(parent.has_value(), c.parent.has_value()) << c.tag.name;
        if (parent) {
            EXPECT_EQ(parent->name, *c.parent);
            EXPECT_TRUE(parent->isOwnedByUser);
        }
        EXPECT_EQ(c.tag.paths(), c.paths) << c.tag.name;
    }
}
