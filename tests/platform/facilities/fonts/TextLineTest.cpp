// Shaped lines over fixture fonts: features, axis values and language reach
// the shaper, missing characters become fallback runs of the kind asked
// for, tracking widens the line, and drawing fills, strokes, thickens and
// colours glyphs.

#include "platform/facilities/fonts/TextLine.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace glyphora;
using glyphora::testing::fixture;

namespace {

SystemFonts::FaceLocation lineFixture(const std::string& name) { return {fixture("fonts/" + name), 0}; }

constexpr std::uint32_t lineTag(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16)
           | (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

std::vector<unsigned> glyphIds(const TextLine& line)
{
    std::vector<unsigned> ids;
    for (const auto& glyph : line.lineGlyphs())
        ids.push_back(glyph.id);
    return ids;
}

// The number of pixels of exactly this word, and of any ink.
struct InkCount {
    int exact = 0;
    int any = 0;
};
InkCount countInk(const RasterCanvas& canvas, std::uint32_t word)
{
    InkCount count;
    for (int y = 0; y < canvas.pixelHeight(); ++y)
        for (int x = 0; x < canvas.pixelWidth(); ++x) {
            count.exact += canvas.pixel(x, y) == word;
            count.any += canvas.pixel(x, y) != 0;
        }
    return count;
}

} // namespace

TEST(TextLineTest, SettingsReachTheShaper)
{
    // Glyphs of GlyphoraTest-Regular: A 2, B 3, f 10, i 11, f_i 12, A.ss01 13, i.TRK 16.
    // GlyphoraTestGSUB-Regular: a 2, f 7, i 8, a.sc 14, f_i 20.
    struct Case {
        const char* what;
        const char* font;
        const char* text;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> features;
        std::string language;
        std::vector<unsigned> glyphs;
    };
    for (const Case& c : std::vector<Case>{
             {"ligature by default", "GlyphoraTestGSUB-Regular.ttf", "fi", {}, "", {20}},
             {"ligature off", "GlyphoraTestGSUB-Regular.ttf", "fi", {{lineTag("liga"), 0}}, "", {7, 8}},
             {"small capitals on", "GlyphoraTestGSUB-Regular.ttf", "a", {{lineTag("smcp"), 1}}, "", {14}},
             {"stylistic set on", "GlyphoraTest-Regular.ttf", "A", {{lineTag("ss01"), 1}}, "", {13}},
             {"Turkish i", "GlyphoraTest-Regular.ttf", "i", {}, "tr", {16}},
             {"no language, plain i", "GlyphoraTest-Regular.ttf", "i", {}, "", {11}},
         }) {
        TextLine::Settings settings;
        settings.features = c.features;
        settings.language = c.language;
        auto line = TextLine::shape(lineFixture(c.font), c.text, 10, settings);
        ASSERT_TRUE(line) << c.what;
        EXPECT_EQ(glyphIds(*line), c.glyphs) << c.what;
        ASSERT_EQ(line->runs().size(), 1u) << c.what;
        EXPECT_FALSE(line->runs()[0].isFallback) << c.what;
    }
}

TEST(TextLineTest, KerningCanBeSwitchedOff)
{
    // 'A B -40' in 1000 units: at 10 points the pair is 0.4 points closer.
    // (The contextual alternate before B would replace A: off here.)
    TextLine::Settings on;
    on.features = {{lineTag("calt"), 0}};
    auto kerned = TextLine::shape(lineFixture("GlyphoraTest-Regular.ttf"), "AB", 10, on);
    TextLine::Settings off;
    off.features = {{lineTag("calt"), 0}, {lineTag("kern"), 0}};
    auto plain = TextLine::shape(lineFixture("GlyphoraTest-Regular.ttf"), "AB", 10, off);
    ASSERT_TRUE(kerned && plain);
    EXPECT_DOUBLE_EQ(plain->width(), 12);
    EXPECT_DOUBLE_EQ(kerned->width(), 11.6);
}

TEST(TextLineTest, MetricsAndInk)
{
    auto line = TextLine::shape(lineFixture("GlyphoraTest-Regular.ttf"), "A", 100, {});
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->width(), 60);
    EXPECT_DOUBLE_EQ(line->ascender(), 80);
    EXPECT_DOUBLE_EQ(line->descender(), -20);
    const TextLine::Bounds ink = line->inkBounds();
    // A is glyph 2: the box (50, 0) to (450 + 26, 500 + 74) in font units.
    EXPECT_DOUBLE_EQ(ink.minX, 5);
    EXPECT_DOUBLE_EQ(ink.minY, 0);
    EXPECT_DOUBLE_EQ(ink.maxX, 47.6);
    EXPECT_DOUBLE_EQ(ink.maxY, 57.4);

    auto space = TextLine::shape(lineFixture("GlyphoraTest-Regular.ttf"), " ", 100, {});
    ASSERT_TRUE(space);
    EXPECT_EQ(space->inkBounds().width(), 0);
    EXPECT_DOUBLE_EQ(space->width(), 60);
}

// What a colour glyph draws lies inside the line's ink box: its colour
// layers and its bitmap count, not the base glyph's outline alone.
TEST(TextLineTest, TheInkOfColourGlyphsCoversWhatTheyDraw)
{
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        // The ink's top in font units per em, where it is known.
        double top;
    };
    for (const Case& c : std::vector<Case>{
             // A's layers reach 648 and 685 units; A's own outline 574.
             {"colour layers", "GlyphoraTestColor-Regular.ttf", "A", 0.685},
             {"colour layers of two glyphs", "GlyphoraTestColorFeatures-Regular.ttf", "AB", 0.796},
             {"graph of paints", "GlyphoraTestCOLRv1Paints-Regular.ttf", "ABE", 1.0},
             {"colour bitmap", "GlyphoraTestCBDT-Regular.ttf", "A", -1},
             {"sbix strike", "GlyphoraTestSbix-Regular.ttf", "A", -1},
         }) {
        SCOPED_TRACE(c.what);
        const double size = 100;
        auto line = TextLine::shape(lineFixture(c.file), c.text, size, {});
        ASSERT_TRUE(line);
        const TextLine::Bounds ink = line->inkBounds();
        if (c.top >= 0)
            EXPECT_NEAR(ink.maxY, c.top * size, 0.5);
        const double left = 20;
        const double baseline = 150;
        auto canvas = RasterCanvas::make(line->width() + 2 * left, 200, 1);
        ASSERT_TRUE(canvas);
        line->draw(*canvas, left, baseline, {});
        int drawn = 0;
        for (int y = 0; y < canvas->pixelHeight(); ++y)
            for (int x = 0; x < canvas->pixelWidth(); ++x) {
                if (canvas->pixel(x, y) == 0)
                    continue;
                ++drawn;
                // A pixel touched by antialiasing may reach one beyond the box.
                EXPECT_GE(x + 1, left + ink.minX) << x << "," << y;
                EXPECT_LE(x, left + ink.maxX + 1) << x << "," << y;
                EXPECT_GE(y + 1, baseline - ink.maxY) << x << "," << y;
                EXPECT_LE(y, baseline - ink.minY + 1) << x << "," << y;
                if (HasFailure())
                    return;
            }
        EXPECT_GT(drawn, 0);
    }
}

TEST(TextLineTest, AxisValuesChangeTheOutline)
{
    auto width = [](double weight) {
        TextLine::Settings settings;
        settings.variations = {{lineTag("wght"), weight}};
        auto line = TextLine::shape(lineFixture("GlyphoraTestVariable.ttf"), "A", 100, settings);
        EXPECT_TRUE(line);
        return line ? line->inkBounds().width() : 0;
    };
    EXPECT_GT(width(900), width(400));
    // Out of range clamps to the axis's end.
    EXPECT_DOUBLE_EQ(width(5000), width(900));
}

TEST(TextLineTest, MissingCharactersBecomeFallbackRuns)
{
    using Kind = TextLine::Run::Kind;
    using Fallback = TextLine::Fallback;
    struct Case {
        const char* what;
        Fallback fallback;
        std::vector<SystemFonts::FaceLocation> cascade;
        std::vector<std::pair<Kind, bool>> runs; // kind, isFallback
        double width;                            // at 10 points
    };
    // 'x' is missing from GlyphoraTest-Regular; GlyphoraTestGSUB-Regular has it.
    const auto gsub = lineFixture("GlyphoraTestGSUB-Regular.ttf");
    for (const Case& c : std::vector<Case>{
             {"cascade face",
              Fallback::cascade,
              {gsub},
              {{Kind::glyphs, false}, {Kind::glyphs, true}, {Kind::glyphs, false}},
              18},
             {"cascade without the character",
              Fallback::cascade,
              {lineFixture("GlyphoraTestWide-Regular.ttf")},
              {{Kind::glyphs, false}, {Kind::box, true}, {Kind::glyphs, false}},
              18},
             {"box", Fallback::box, {gsub}, {{Kind::glyphs, false}, {Kind::box, true}, {Kind::glyphs, false}}, 18},
             {"gap", Fallback::gap, {}, {{Kind::glyphs, false}, {Kind::gap, true}, {Kind::glyphs, false}}, 18},
             {"skip", Fallback::skip, {}, {{Kind::glyphs, false}, {Kind::glyphs, false}}, 12},
         }) {
        TextLine::Settings settings;
        settings.fallback = c.fallback;
        settings.cascade = c.cascade;
        auto line = TextLine::shape(lineFixture("GlyphoraTest-Regular.ttf"), "AxA", 10, settings);
        ASSERT_TRUE(line) << c.what;
        std::vector<std::pair<Kind, bool>> runs;
        for (const auto& run : line->runs())
            runs.emplace_back(run.kind, run.isFallback);
        EXPECT_EQ(runs, c.runs) << c.what;
        EXPECT_NEAR(line->width(), c.width, 1e-9) << c.what;
    }
}

TEST(TextLineTest, FaceThatCannotBeOpenedGivesNoLine)
{
    EXPECT_FALSE(TextLine::shape(lineFixture("bad-truncated-header.ttf"), "A", 10, {}));
    EXPECT_FALSE(TextLine::shape({fixture("fonts/none-such.ttf"), 0}, "A", 10, {}));
    EXPECT_FALSE(TextLine::glyphs(lineFixture("bad-truncated-header.ttf"), std::vector<std::uint16_t>{1}, 10, {}));
    EXPECT_FALSE(TextLine::shape(lineFixture("GlyphoraTest-Regular.ttf"), "A", 0, {}));
}

TEST(TextLineTest, TrackingGoesBetweenCharacters)
{
    auto line = TextLine::shape(lineFixture("GlyphoraTest-Regular.ttf"), "ABCDE", 10, {});
    ASSERT_TRUE(line);
    const double untracked = line->width();
    // One average advance (6 points) in each of the four gaps: 1.8 times as wide.
    line->track(6);
    EXPECT_NEAR(line->width() / untracked, 1.8, 1e-9);
    EXPECT_NEAR(line->lineGlyphs().back().x - line->lineGlyphs().front().x, 4 * 12, 1e-9);

    // A ligature is one character cluster: no tracking inside it.
    auto ligature = TextLine::shape(lineFixture("GlyphoraTestGSUB-Regular.ttf"), "fix", 10, {});
    ASSERT_TRUE(ligature);
    const double before = ligature->width();
    ligature->track(5);
    EXPECT_NEAR(ligature->width() - before, 5, 1e-9);
}

TEST(TextLineTest, GlyphListIsSetUnshaped)
{
    // f, i side by side stay two glyphs; an id past the font draws nothing and takes no room.
    auto line
        = TextLine::glyphs(lineFixture("GlyphoraTest-Regular.ttf"), std::vector<std::uint16_t>{10, 11, 999}, 10, {});
    ASSERT_TRUE(line);
    EXPECT_EQ(glyphIds(*line), (std::vector<unsigned>{10, 11, 999}));
    EXPECT_DOUBLE_EQ(line->width(), 12);
}

TEST(TextLineTest, DrawingFillsStrokesAndThickens)
{
    auto line = TextLine::shape(lineFixture("GlyphoraTest-Regular.ttf"), "A", 100, {});
    ASSERT_TRUE(line);
    const std::uint32_t black = RasterCanvas::premultiplied({0, 0, 0, 1});
    auto drawn = [&](TextLine::DrawStyle style) {
        auto canvas = RasterCanvas::make(80, 100, 1);
        EXPECT_TRUE(canvas);
        style.color = {0, 0, 0, 1};
        line->draw(*canvas, 10, 80, style);
        return std::move(*canvas);
    };
    const RasterCanvas filled = drawn({});
    // The box of A spans x 15...57.6 and y 80 − 57.4 ... 80.
    EXPECT_EQ(filled.pixel(36, 50), black);
    EXPECT_EQ(filled.pixel(12, 50), 0u);
    EXPECT_EQ(filled.pixel(36, 85), 0u);
    const InkCount fill = countInk(filled, black);
    EXPECT_NEAR(fill.any, 43 * 58, 2 * (43 + 58));

    TextLine::DrawStyle outlined;
    outlined.outlined = true;
    const RasterCanvas stroked = drawn(outlined);
    EXPECT_EQ(stroked.pixel(36, 50), 0u) << "a stroked box is hollow";
    EXPECT_NE(stroked.pixel(15, 50), 0u);
    EXPECT_LT(countInk(stroked, black).any, fill.any / 4);

    TextLine::DrawStyle thick;
    thick.embolden = true;
    EXPECT_GT(countInk(drawn(thick), black).any, fill.any);

    TextLine::DrawStyle underlined;
    underlined.underline = true;
    const RasterCanvas under = drawn(underlined);
    EXPECT_GT(countInk(under, black).any, fill.any);
    EXPECT_EQ(filled.pixel(12, 88), 0u);
}

TEST(TextLineTest, ColourGlyphsUseTheChosenPalette)
{
    // GlyphoraTestColor-Regular: A is A.ink in entry 0 under A.paper in entry 1.
    // Palette 0: red, half-transparent green, blue; palette 1: black, white, (51, 102, 153).
    auto colours = [](TextLine::Settings settings) {
        auto line = TextLine::shape(lineFixture("GlyphoraTestColor-Regular.ttf"), "A", 100, settings);
        EXPECT_TRUE(line);
        auto canvas = RasterCanvas::make(80, 100, 1);
        TextLine::DrawStyle style;
        style.color = {0.5, 0.5, 0.5, 1};
        line->draw(*canvas, 10, 80, style);
        std::set<std::uint32_t> found;
        for (int y = 0; y < canvas->pixelHeight(); ++y)
            for (int x = 0; x < canvas->pixelWidth(); ++x)
                found.insert(canvas->pixel(x, y));
        return found;
    };
    // Where the ink lies under the paper: the ink's colour half covered by green.
    const std::uint32_t redUnderGreen = 0xFF7F8000;
    const std::uint32_t white = 0xFFFFFFFF;
    const std::uint32_t tealUnderGreen = 0xFF00BF3F;
    const auto grey = RasterCanvas::premultiplied({0.5, 0.5, 0.5, 1});

    const auto first = colours({});
    EXPECT_TRUE(first.contains(redUnderGreen));
    EXPECT_FALSE(first.contains(grey)) << "a colour glyph is not drawn in the text colour";

    TextLine::Settings second;
    second.paletteIndex = 1;
    const auto dark = colours(second);
    EXPECT_TRUE(dark.contains(white));
    EXPECT_FALSE(dark.contains(redUnderGreen));

    // A colour replaces entry 0 of palette 0; entry 1 stays.
    TextLine::Settings custom;
    custom.paletteColors = {{0, 0.5, 0.5, 1}};
    const auto own = colours(custom);
    EXPECT_TRUE(own.contains(tealUnderGreen));
    EXPECT_FALSE(own.contains(redUnderGreen));
}

TEST(TextLineTest, EveryReadableFormatShapes)
{
    // HarfBuzz reads no Type 1 font and no packed web font by itself.
    struct Case {
        const char* what;
        std::string file;
        int face;
    };
    for (const Case& c : std::vector<Case>{
             {"TrueType", "fonts/GlyphoraTest-Regular.ttf", 0},
             {"CFF", "fonts/GlyphoraTestCFF-Regular.otf", 0},
             {"WOFF", "fonts/GlyphoraTest-Regular.woff", 0},
             {"WOFF2", "fonts/GlyphoraTest-Regular.woff2", 0},
             {"collection, second face", "fonts/GlyphoraTest.ttc", 1},
             {"Type 1, binary", "fontface/GlyphoraTest-Type1.pfb", 0},
             {"Type 1, hex", "fontface/GlyphoraTest-Type1.pfa", 0},
         }) {
        TextLine::Settings settings;
        settings.fallback = TextLine::Fallback::skip;
        auto line = TextLine::shape({fixture(c.file), c.face}, "A", 100, settings);
        ASSERT_TRUE(line) << c.what;
        ASSERT_EQ(line->lineGlyphs().size(), 1u) << c.what;
        EXPECT_NE(line->lineGlyphs()[0].id, 0u) << c.what;
        EXPECT_FALSE(line->runs()[0].isFallback) << c.what;
        EXPECT_GT(line->width(), 0) << c.what;
        EXPECT_GT(line->inkBounds().width(), 0) << c.what;
    }
}

TEST(TextLineTest, RightToLeftRunsAreSetInVisualOrder)
{
    // Hebrew after Latin, the Hebrew from the cascade: alef bet shows as bet alef, right of A.
    const auto hebrew = SystemFonts::match("DejaVu Sans");
    ASSERT_TRUE(hebrew) << "fonts-dejavu-core is installed by scripts/bootstrap";
    auto idOf = [&](const char* character) {
        auto line = TextLine::shape(*hebrew, character, 10, {});
        return line && !line->lineGlyphs().empty() ? line->lineGlyphs()[0].id : 0u;
    };
    const unsigned alef = idOf("\u05D0");
    const unsigned bet = idOf("\u05D1");
    ASSERT_NE(alef, 0u);
    ASSERT_NE(bet, alef);

    TextLine::Settings settings;
    settings.cascade = {*hebrew};
    auto line = TextLine::shape(lineFixture("GlyphoraTest-Regular.ttf"), "A\u05D0\u05D1", 10, settings);
    ASSERT_TRUE(line);
    EXPECT_EQ(glyphIds(*line), (std::vector<unsigned>{2, bet, alef}));
    ASSERT_EQ(line->runs().size(), 2u);
    EXPECT_TRUE(line->runs()[1].isFallback);
    // Positions grow left to right whatever the direction.
    EXPECT_LT(line->lineGlyphs()[1].x, line->lineGlyphs()[2].x);

    // A right-to-left paragraph puts its Latin word on the left of the Hebrew.
    auto paragraph = TextLine::shape(*hebrew, "\u05D0\u05D1 AB", 10, {});
    ASSERT_TRUE(paragraph);
    const auto ids = glyphIds(*paragraph);
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids[3], bet);
    EXPECT_EQ(ids[4], alef);
}

namespace {

// The widest run of one pixel word on any row, and how many rows hold it.
struct ColourPatch {
    int widest = 0;
    int rows = 0;
};
ColourPatch colourPatch(const RasterCanvas& canvas, std::uint32_t word)
{
    ColourPatch patch;
    for (int y = 0; y < canvas.pixelHeight(); ++y) {
        int run = 0;
        bool onRow = false;
        for (int x = 0; x < canvas.pixelWidth(); ++x) {
            run = canvas.pixel(x, y) == word ? run + 1 : 0;
            patch.widest = std::max(patch.widest, run);
            onRow = onRow || run > 0;
        }
        patch.rows += onRow;
    }
    return patch;
}

} // namespace

TEST(TextLineTest, ColourBitmapsAndPaintsDrawAtTheRightSizes)
{
    // CBDT (no outlines): A is a red square at 20 ppem, a blue one at 40.
    // Sbix: outlines, and a green square of A in a strike of 20 ppem, drawn
    // in colour at every size.
    // COLRv1: A's outline painted red by a version 1 paint.
    const auto red = RasterCanvas::premultiplied({1, 0, 0, 1});
    const auto green = RasterCanvas::premultiplied({0, 1, 0, 1});
    const auto blue = RasterCanvas::premultiplied({0, 0, 1, 1});
    const auto grey = RasterCanvas::premultiplied({0.5, 0.5, 0.5, 1});
    struct Case {
        const char* font;
        double size;
        std::uint32_t drawn;      // the colour of A's ink
        int square;               // its side in pixels, 0 for an outline
        std::vector<std::uint32_t> absent;
    };
    const Case cases[] = {
        {"GlyphoraTestCBDT-Regular.ttf", 20, red, 20, {blue, grey}},
        {"GlyphoraTestCBDT-Regular.ttf", 24, red, 24, {blue, grey}},  // nearest strike 20, scaled up
        {"GlyphoraTestCBDT-Regular.ttf", 36, blue, 36, {red, grey}},  // nearest strike 40, scaled down
        {"GlyphoraTestCBDT-Regular.ttf", 64, blue, 64, {red, grey}},  // beyond the largest strike
        {"GlyphoraTestSbix-Regular.ttf", 20, green, 20, {grey}},      // the strike's exact size
        {"GlyphoraTestSbix-Regular.ttf", 21, green, 21, {grey}},      // any other: the strike, scaled
        {"GlyphoraTestSbix-Regular.ttf", 40, green, 40, {grey}},
        {"GlyphoraTestSbix-Regular.ttf", 12, green, 12, {grey}},
        {"GlyphoraTestCOLRv1-Regular.ttf", 40, red, 0, {grey}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " at " + std::to_string(c.size));
        auto line = TextLine::shape(lineFixture(c.font), "A", c.size, {});
        ASSERT_TRUE(line);
        auto canvas = RasterCanvas::make(100, 100, 1);
        TextLine::DrawStyle style;
        style.color = {0.5, 0.5, 0.5, 1};
        line->draw(*canvas, 10, 80, style);
        const ColourPatch patch = colourPatch(*canvas, c.drawn);
        if (c.square > 0) {
            EXPECT_EQ(patch.widest, c.square);
            EXPECT_EQ(patch.rows, c.square);
        } else {
            // A's outline, 0.43 em wide: its colour inside its anti-aliased edge.
            EXPECT_GT(patch.widest, 0.3 * c.size);
            EXPECT_LT(patch.widest, 0.45 * c.size);
        }
        for (std::uint32_t word : c.absent)
            EXPECT_EQ(colourPatch(*canvas, word).widest, 0) << std::hex << word;
    }
}
