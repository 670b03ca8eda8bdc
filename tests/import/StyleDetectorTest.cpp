#include "TestEnvironment.h"
#include "import/StyleDetector.h"
#include "platform/facilities/fonts/FontFace.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
using Style = FontTrait::Style;
using Styles = std::vector<Style>;

TEST(StyleDetectorTest, theClassDecidesElsePanose)
{
    using OS2 = OS2Parser::OS2Values;
    struct Case {
        std::uint32_t styleClass;
        bool monospaced;
        std::optional<OS2> os2;
        Styles expected;
    };
    const Case cases[] = {
        {8, true, std::nullopt, {Style::sans, Style::monospaced}},
        {1, false, std::nullopt, {Style::serif}},
        {6, false, std::nullopt, {Style::serif}},
        {7, false, std::nullopt, {Style::serif}},
        {9, false, std::nullopt, {Style::ornamental}},
        {10, false, std::nullopt, {Style::script}},
        {11, false, std::nullopt, {Style::script}},
        {12, false, std::nullopt, {Style::symbolic}},
        {15, false, std::nullopt, {Style::symbolic}},
        {8, false, OS2{0, 3, 0}, {Style::sans}}, // PANOSE is not consulted when the class decides
        {0, false, OS2{0, 2, 11}, {Style::sans}},
        {0, false, OS2{0, 2, 2}, {Style::serif}},
        {0, false, OS2{0, 0, 0}, {}},
        {0, true, OS2{0, 0, 0}, {Style::monospaced}},
        {0, false, OS2{0, 1, 1}, {}},
        {0, false, OS2{0, 3, 0}, {Style::script}},
        {0, false, OS2{0, 4, 11}, {Style::ornamental}},
        {0, false, OS2{0, 5, 7}, {Style::symbolic}},
        {0, false, OS2{0, 2, 16}, {}},
        {0, false, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const std::uint32_t traits = c.styleClass << 28 | (c.monospaced ? StyleDetector::monospaceTrait : 0);
        EXPECT_EQ(StyleDetector::detect(traits, c.os2), c.expected) << c.styleClass << " " << c.monospaced;
    }
}

TEST(StyleDetectorTest, realFacesTellTheirClassAndPitch)
{
    // The fixtures state no class and no PANOSE classification.
    EXPECT_EQ(StyleDetector::detect(FontFace(fixture("fonts/GlyphoraTestCFF-Regular.otf"))), Styles{});
    // A Type 1 face has no 'post' table: its FontInfo tells its pitch.
    EXPECT_EQ(StyleDetector::detect(FontFace(fixture("fontface/GlyphoraTestMono-Type1.pfb"))), Styles{Style::monospaced});
    EXPECT_EQ(StyleDetector::detect(FontFace(fixture("fontface/GlyphoraTest-Type1.pfb"))), Styles{});
    const std::filesystem::path mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (!std::filesystem::exists(mono))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    EXPECT_EQ(StyleDetector::detect(FontFace(mono)), (Styles{Style::sans, Style::monospaced}));
}
