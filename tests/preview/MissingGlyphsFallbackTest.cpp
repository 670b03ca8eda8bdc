// Each way of treating missing characters, on a fixture face without
// Cyrillic, with the system's fonts (the sandbox's fontconfig lists them).

#include "preview/MissingGlyphsFallback.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace glyphora;
using glyphora::testing::fixture;

TEST(MissingGlyphsFallbackTest, EachModeGivesItsRuns)
{
    using Mode = DisplayConfig::MissingGlyphs;
    using Kind = TextLine::Run::Kind;
    struct Case {
        const char* what;
        Mode mode;
        std::vector<std::pair<Kind, bool>> runs;
    };
    for (const Case& c : std::vector<Case>{
             {"system cascade", Mode::systemCascade, {{Kind::glyphs, false}, {Kind::glyphs, true}}},
             {"thin cascade", Mode::thinCascade, {{Kind::glyphs, false}, {Kind::glyphs, true}}},
             {"last resort", Mode::lastResort, {{Kind::glyphs, false}, {Kind::box, true}}},
             {"gap", Mode::gap, {{Kind::glyphs, false}, {Kind::gap, true}}},
             {"skip", Mode::skip, {{Kind::glyphs, false}}},
         }) {
        TextLine::Settings settings;
        settings.cascade = {{fixture("fonts/GlyphoraTestGSUB-Regular.ttf"), 0}};
        MissingGlyphsFallback::apply(c.mode, settings);
        const bool cascades = c.mode == Mode::systemCascade || c.mode == Mode::thinCascade;
        EXPECT_EQ(settings.cascade.empty(), !cascades) << c.what;
        auto line = TextLine::shape({fixture("fonts/GlyphoraTest-Regular.ttf"), 0}, "A\u0436", 20, settings);
        ASSERT_TRUE(line) << c.what;
        std::vector<std::pair<Kind, bool>> runs;
        for (const auto& run : line->runs())
            runs.emplace_back(run.kind, run.isFallback);
        EXPECT_EQ(runs, c.runs) << c.what;
    }
}
