// The origin a font list gives its context menu from a right click.

#include "window/FontMenuOrigin.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(FontMenuOrigin, NamesTheClickedFontSoThatOneFontGetsItsOwnMenu)
{
    using Kind = TagMenu::Origin::Kind;
    using Id = std::optional<std::string>;
    struct Case {
        const char* name;
        FontMenuClick click;
        Kind kind;
        Id id;
    };
    const Case cases[] = {
        {"one font row", {1, Id("a"), false}, Kind::single, Id("a")},
        {"a font row within a selection of three", {3, Id("b"), false}, Kind::targeted, Id("b")},
        {"a family row alone", {4, std::nullopt, true}, Kind::family, std::nullopt},
        {"a family row of one font", {1, std::nullopt, true}, Kind::family, std::nullopt},
        {"a family row within a wider selection", {6, std::nullopt, false}, Kind::targeted, std::nullopt},
        {"one font without a clicked font", {1, std::nullopt, false}, Kind::targeted, std::nullopt},
        {"no fonts", {0, std::nullopt, false}, Kind::targeted, std::nullopt},
    };
    for (const Case& c : cases) {
        const TagMenu::Origin origin = fontMenuOrigin(c.click);
        EXPECT_EQ(origin.kind, c.kind) << c.name;
        EXPECT_EQ(origin.name, c.id) << c.name;
    }
}

} // namespace
} // namespace glyphora
