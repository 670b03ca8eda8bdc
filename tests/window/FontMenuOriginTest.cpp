// The origin a font list gives its context menu from a right click.

#include "window/FontMenuOrigin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyphora {
namespace {

TEST(FontMenuOrigin, NamesTheClickedFontSoThatOneFontGetsItsOwnMenu)
{
    using Kind = TagMenu::Origin::Kind;
    // An empty id stands for none.
    struct Case {
        const char* name;
        std::size_t count;
        std::string clicked;
        bool familyRow;
        Kind kind;
        std::string named;
    };
    const std::vector<Case> cases = {
        {"one font row", 1, "a", false, Kind::single, "a"},
        {"a font row within a selection of three", 3, "b", false, Kind::targeted, "b"},
        {"a family row alone", 4, "", true, Kind::family, ""},
        {"a family row of one font", 1, "", true, Kind::family, ""},
        {"a family row within a wider selection", 6, "", false, Kind::targeted, ""},
        {"one font without a clicked font", 1, "", false, Kind::targeted, ""},
        {"no fonts", 0, "", false, Kind::targeted, ""},
    };
    for (const Case& c : cases) {
        FontMenuClick click;
        click.fontCount = c.count;
        if (!c.clicked.empty())
            click.clickedFontID = c.clicked;
        click.familyRowAlone = c.familyRow;
        const TagMenu::Origin origin = fontMenuOrigin(click);
        EXPECT_EQ(origin.kind, c.kind) << c.name;
        EXPECT_EQ(origin.name.value_or(""), c.named) << c.name;
    }
}

} // namespace
} // namespace glyphora
