// Glyph boxes, metrics, style facts and variations of the face handle, on
// fixtures whose boxes and tables are known exactly (tests/fixtures/fonts,
// made by make_fonts.py) and on a real font.

#include "platform/facilities/fonts/FontFace.h"

#include "foundation/Error.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::fixture;
using Box = FontFace::BoundingBox;
using Metrics = FontFace::GlyphMetrics;

namespace {

FontFace open(const std::string& name, int index = 0) { return FontFace(fixture(name), index); }

constexpr std::uint32_t tag(const char (&text)[5]) { return FontFace::tag(text); }

TEST(FontFaceGlyphs, MapsCharactersThroughTheUnicodeMap)
{
    struct Case {
        std::string file;
        char32_t character;
        std::optional<unsigned> glyph;
    };
    const std::vector<Case> cases = {
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", U'x', 2u},
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", U'9', 12u},
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", U'A', std::nullopt},     // not in the font
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", 0x110000, std::nullopt}, // no Unicode scalar
        {"fonts/GlyphoraTest-Regular.ttf", 0x1F600, 19u},                   // from the format-12 map
        {"fonts/GlyphoraTestCFF-Regular.otf", U'1', 5u},
        {"fontface/GlyphoraTest-Type1.pfa", U'A', 1u},                      // by glyph name
        {"fonts/GlyphoraTestFormat13-Regular.ttf", 0x1F300, 2u},            // format 13, not the BMP map
        {"fonts/GlyphoraTestFormat13-Regular.ttf", U'a', std::nullopt},
        // The BMP map, not the variation sequences of the last record.
        {"fonts/GlyphoraTestSequences-Regular.ttf", U'A', 1u},
        // A symbol map's codes are not characters.
        {"fonts/GlyphoraTestSymbol-Regular.ttf", 0xF041, std::nullopt},
    };
    for (const Case& c : cases) {
        FontFace font = open(c.file);
        EXPECT_EQ(font.glyphForCharacter(c.character), c.glyph) << c.file << " U+" << std::hex << unsigned(c.character);
    }
}

TEST(FontFaceGlyphs, MeasuresOutlinesInFontUnits)
{
    struct Case {
        std::string file;
        unsigned glyph;
        std::optional<Metrics> metrics;
    };
    const std::vector<Case> cases = {
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", 2, Metrics{500, Box{50, 0, 450, 500}}},     // x
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", 7, Metrics{300, Box{50, -250, 250, 500}}},  // j
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", 1, Metrics{250, std::nullopt}},             // space: no ink
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", 13, std::nullopt},                          // past the last glyph
        {"fonts/GlyphoraTestCFF-Regular.otf", 2, Metrics{600, Box{50, 0, 476, 574}}},          // A, from CFF
        {"fontface/GlyphoraTest-Type1.pfa", 1, Metrics{600, Box{50, 0, 550, 700}}},            // A, Type 1
        // The default instance of a variable face, not the widened A of its heaviest one.
        {"fonts/GlyphoraTestVariable.ttf", 2, Metrics{600, Box{50, 0, 476, 574}}},
    };
    for (const Case& c : cases) {
        FontFace font = open(c.file);
        EXPECT_EQ(font.glyphMetrics(c.glyph), c.metrics) << c.file << " glyph " << c.glyph;
    }
}

TEST(FontFaceMetrics, VerticalMetricsComeFromTheTables)
{
    struct Case {
        std::string file;
        FontFace::VerticalMetrics metrics;
    };
    const std::vector<Case> cases = {
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", {800, -200, 480}},
        {"fonts/GlyphoraTestFacts-LightItalic.ttf", {750, -250, 450}},
        {"fonts/GlyphoraTestFacts-FlatMetrics.ttf", {0, 0, 500}},
        // DejaVu Sans has an OS/2 table of version 1.
        {"system/DejaVuSans.ttf", {1901, -483, std::nullopt}},
        // OS/2 version 3 has an x-height field; version 1 has none.
        {"fonts/GlyphoraTestCFF-Regular.otf", {800, -200, 0}},
        // No outlines: no ascent or descent; the x-height of its own OS/2.
        {"fonts/GlyphoraTestBitmap-LightCondensed.ttf", {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(open(c.file).verticalMetrics(), c.metrics) << c.file;
}

TEST(FontFaceMetrics, StyleFactsComeFromTheFace)
{
    using Facts = FontFace::StyleFacts;
    struct Case {
        std::string file;
        int index;
        Facts facts;
    };
    const std::vector<Case> cases = {
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", 0, Facts{700, 7, -12, true, true}},
        {"fonts/GlyphoraTestFacts-LightItalic.ttf", 0, Facts{300, 5, 0, true, false}},
        {"fonts/GlyphoraTestFacts-FlatMetrics.ttf", 0, Facts{0, 0, 0, false, true}},
        {"fonts/GlyphoraTest-Regular.ttf", 0, Facts{600, 3, 0, false, false}},
        {"fonts/GlyphoraTest.ttc", 1, Facts{700, 5, 0, false, false}},
        // No OS/2 table: nothing but the font dictionary's angle and flags.
        {"fontface/GlyphoraTest-Type1.pfa", 0, Facts{std::nullopt, std::nullopt, 0, false, false}},
        // Bitmap-only faces, whose OS/2 table FreeType does not load.
        {"fonts/GlyphoraTestBitmap-LightCondensed.ttf", 0, Facts{300, 3, 0, false, false}},
        {"fonts/GlyphoraTestBitmap-Regular.ttf", 0, Facts{400, 5, 0, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(open(c.file, c.index).styleFacts(), c.facts) << c.file;
}

TEST(FontFaceVariations, ReadsAxesWithNamesAndHiddenFlags)
{
    using Axis = FontFace::VariationAxis;
    struct Case {
        std::string file;
        std::vector<Axis> axes;
    };
    const std::vector<Case> cases = {
        {"fonts/GlyphoraTestVariable.ttf", {Axis{tag("wght"), 100, 400, 900, "Weight", false}}},
        {"fonts/GlyphoraTestVariableHidden.ttf",
         {Axis{tag("wght"), 100, 700, 900, "Weight", false}, Axis{tag("SPAC"), -100, 0, 100, std::nullopt, true}}},
        {"fonts/GlyphoraTest-Regular.ttf", {}},
        {"fontface/GlyphoraTest-Type1.pfa", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(open(c.file).variationAxes(), c.axes) << c.file;
}

TEST(FontFaceVariations, ReadsNamedInstancesInFontOrder)
{
    using Instance = FontFace::NamedInstance;
    struct Case {
        std::string file;
        std::vector<Instance> instances;
    };
    const std::vector<Case> cases = {
        // The Regular instance names the face's own subfamily entry.
        {"fonts/GlyphoraTestVariable.ttf",
         {Instance{{100}, "Thin", 257}, Instance{{400}, "Regular", 2}, Instance{{900}, "Black", 258}}},
        // The second instance points at an entry the font lacks.
        {"fonts/GlyphoraTestVariableHidden.ttf",
         {Instance{{100, -100}, "Thin Tight", 258}, Instance{{700, 0}, std::nullopt, 259},
          Instance{{900, 50}, "Black Loose", 260}}},
        {"fonts/GlyphoraTestCFF-Regular.otf", {}},
        // Only those the font names: FreeType adds the default instance to
        // them when none of them stands there.
        {"fonts/GlyphoraTestVariableNoInstances.ttf", {}},
        {"fonts/GlyphoraTestVariableTwoInstances.ttf", {Instance{{300}, "Light", 257}, Instance{{700}, "Bold", 258}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(open(c.file).namedInstances(), c.instances) << c.file;
}

} // namespace
