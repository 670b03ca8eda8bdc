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

// Names from backups and other programs' files: control characters and
// invisible direction overrides do not survive, and a name deeper or longer
// than the bounds is refused with its reason (a name of N parts stores N
// tags whose names total about N*N/2 parts).
TEST(SanitizedTag, HostileNamesAreCleanedOrRefusedWithTheirReason)
{
    const auto repeated = [](const std::string& part, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += (i ? "/" : "") + part;
        return text;
    };
    struct Case {
        const char* label;
        std::string text;
        std::optional<std::string> name;
        SanitizedTag::Refusal refusal = SanitizedTag::Refusal::empty;
    };
    const Case cases[] = {
        {"NUL inside", std::string("Sa\0fe", 5), "Safe"},
        {"bell and tab", "Ri\ang\tTone", "Ri ng Tone"},
        {"right-to-left override", "\u202Etxt.exe", "txt.exe"},
        {"isolates and marks", "a\u2066b\u2069\u200Fc", "abc"},
        {"C1 control", "x\u0085y\u009Bz", "x y z"},
        {"only controls", "\a\u202E\t", std::nullopt, SanitizedTag::Refusal::empty},
        {"reserved", "#x", std::nullopt, SanitizedTag::Refusal::reserved},
        {"at the depth", repeated("a", SanitizedTag::maxDepth), repeated("a", SanitizedTag::maxDepth)},
        {"one level deeper", repeated("a", SanitizedTag::maxDepth + 1), std::nullopt, SanitizedTag::Refusal::tooDeep},
        {"twenty thousand levels", repeated("a", 20000), std::nullopt, SanitizedTag::Refusal::tooDeep},
        {"empty levels do not count", "a" + std::string(5000, '/') + "b", "a/b"},
        {"at the length", std::string(SanitizedTag::maxNameBytes, 'x'), std::string(SanitizedTag::maxNameBytes, 'x')},
        {"one byte longer", std::string(SanitizedTag::maxNameBytes + 1, 'x'), std::nullopt,
         SanitizedTag::Refusal::tooLong},
        {"long over a few levels", repeated(std::string(400, 'x'), 3), std::nullopt, SanitizedTag::Refusal::tooLong},
    };
    for (const auto& c : cases) {
        SanitizedTag::Refusal refusal = SanitizedTag::Refusal::empty;
        auto tag = SanitizedTag::fromText(c.text, &refusal);
        ASSERT_EQ(tag.has_value(), c.name.has_value()) << c.label;
        if (tag)
            EXPECT_EQ(tag->name, *c.name) << c.label;
        else
            EXPECT_EQ(refusal, c.refusal) << c.label;
    }
    EXPECT_NE(SanitizedTag::describe(SanitizedTag::Refusal::tooDeep).find("16 levels"), std::string::npos);
    EXPECT_NE(SanitizedTag::describe(SanitizedTag::Refusal::tooLong).find("1024 bytes"), std::string::npos);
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
