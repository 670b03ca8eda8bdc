#include "ui/controls/TokenStyle.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(TokenStyle, TextColourReadsOnTheFill)
{
    const SRGBColor white{1, 1, 1, 1};
    const SRGBColor black{0, 0, 0, 1};
    const SRGBColor paleYellow{1, 0.95, 0.6, 1};
    const SRGBColor darkGreen{0.05, 0.3, 0.1, 1};
    const SRGBColor red{1, 0, 0, 1};
    auto style = [](SRGBColor fill, SRGBColor active = {0, 0, 0, 1}, std::optional<SRGBColor> text = {}) {
        return TokenStyle{fill, active, text};
    };
    struct Case {
        const char* name;
        TokenStyle style;
        bool highlighted;
        SRGBColor background;
        SRGBColor text;
    };
    const Case cases[] = {
        {"default blue", {}, false, TokenStyle{}.fillColor, white},
        {"default selected: black", {}, true, black, white},
        {"light fill", style(paleYellow), false, paleYellow, black},
        {"dark fill", style(darkGreen), false, darkGreen, white},
        {"light selected fill", style(darkGreen, paleYellow), true, paleYellow, black},
        {"own text colour on any fill", style(paleYellow, black, red), false, paleYellow, red},
        {"own text colour while selected", style(paleYellow, black, red), true, black, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.style.background(c.highlighted), c.background);
        EXPECT_EQ(c.style.text(c.highlighted), c.text);
    }
}
