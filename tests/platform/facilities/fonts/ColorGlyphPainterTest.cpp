// Colour glyphs painted by graphs: every kind of paint puts known colours at
// known places through the line drawing that previews use, and graphs that
// loop, nest too deep or fan out too far stop with their failure, draw
// nothing of their own and leave the line drawing its plain glyph.
//
// GlyphoraTestCOLRv1Paints-Regular: UPM 1000, each letter a one-em square
// (its half for the "half" glyph) painted as the fixture's manifest says;
// palette red, green, blue.

#include "platform/facilities/fonts/ColorGlyphPainter.h"
#include "platform/facilities/fonts/FreeTypeLibrary.h"
#include "platform/facilities/fonts/TextLine.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include FT_MULTIPLE_MASTERS_H

#include <cstdlib>
#include <string>

using namespace glyphora;
using glyphora::testing::fixture;

namespace {

const std::string paintsFont = "fonts/GlyphoraTestCOLRv1Paints-Regular.ttf";

struct RGBA {
    int r, g, b, a;
};

RGBA at(const RasterCanvas& canvas, int x, int y)
{
    const std::uint32_t word = canvas.pixel(x, y);
    return {int((word >> 16) & 0xFF), int((word >> 8) & 0xFF), int(word & 0xFF), int(word >> 24)};
}

::testing::AssertionResult near(const RGBA& got, const RGBA& wanted, int tolerance)
{
    if (std::abs(got.r - wanted.r) <= tolerance && std::abs(got.g - wanted.g) <= tolerance
        && std::abs(got.b - wanted.b) <= tolerance && std::abs(got.a - wanted.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
                                         << "), wanted (" << wanted.r << "," << wanted.g << "," << wanted.b << ","
                                         << wanted.a << ")";
}

constexpr RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 0, 0};
constexpr RGBA grey{128, 128, 128, 255};

// One letter at 100 pixels per em: its square covers x 10..110, y 10..110.
RasterCanvas drawLetter(const std::string& letter)
{
    auto line = TextLine::shape({fixture(paintsFont), 0}, letter, 100, {});
    EXPECT_TRUE(line);
    auto canvas = RasterCanvas::make(120, 120, 1);
    TextLine::DrawStyle style;
    style.color = {128 / 255.0, 128 / 255.0, 128 / 255.0, 1};
    if (line)
        line->draw(*canvas, 10, 110, style);
    return std::move(*canvas);
}

// The fixture opened with FreeType at 100 pixels per em.
struct Face {
    std::shared_ptr<FreeTypeLibrary> library = FreeTypeLibrary::forThisThread();
    FT_Face face = nullptr;
    Face()
    {
        std::lock_guard hold(library->faceLifecycleLock());
        EXPECT_EQ(FT_New_Face(library->handle(), fixture(paintsFont).c_str(), 0, &face), 0);
        if (face)
            table = ColorGlyphPainter::readTable(face);
    }
    ~Face()
    {
        std::lock_guard hold(library->faceLifecycleLock());
        if (face)
            FT_Done_Face(face);
    }
    unsigned glyph(char letter) const { return FT_Get_Char_Index(face, FT_ULong(letter)); }
    std::vector<std::uint8_t> table;
};

const FT_Color palette[] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}; // BGRA: red, green, blue

} // namespace

TEST(ColorGlyphPainterTest, PaintsPutKnownColoursAtKnownPlaces)
{
    struct Probe {
        int x, y;
        RGBA colour;
        int tolerance;
    };
    struct Case {
        const char* letter;
        const char* what;
        std::vector<Probe> probes;
    };
    // Points are canvas pixels; the square's centre is (60, 60), y downwards.
    const Case cases[] = {
        {"A", "solid", {{60, 60, red, 0}, {12, 12, red, 0}, {107, 107, red, 0}, {5, 60, clear, 0}, {115, 60, clear, 0}}},
        {"B", "linear gradient, red at x=0 to blue at x=1000",
         {{10, 60, {254, 0, 1, 255}, 3}, {60, 30, {127, 0, 128, 255}, 3}, {60, 90, {127, 0, 128, 255}, 3},
          {109, 60, {1, 0, 254, 255}, 3}}},
        {"C", "radial gradient, green at the centre to blue at 500 units and past it",
         {{60, 60, {0, 254, 1, 255}, 6}, {85, 60, {0, 128, 127, 255}, 6}, {60, 35, {0, 128, 127, 255}, 6},
          {11, 11, blue, 0}}},
        {"D", "sweep, counter-clockwise from the x axis: green straight up, blue from the left on",
         {{60, 15, green, 6}, {15, 60, blue, 0}, {60, 105, blue, 0}, {105, 58, {250, 5, 0, 255}, 6}}},
        {"E", "layers: blue square, red half moved to the right",
         {{30, 60, blue, 0}, {90, 60, red, 0}, {59, 20, blue, 0}, {61, 20, red, 0}}},
        {"F", "composite: the left half taken out of a green square",
         {{30, 60, clear, 0}, {90, 60, green, 0}}},
        {"G", "the text colour", {{60, 60, grey, 0}}},
        {"H", "the left half turned a quarter counter-clockwise: the lower half",
         {{60, 90, red, 0}, {20, 105, red, 0}, {60, 30, clear, 0}, {100, 15, clear, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.letter) + ": " + c.what);
        const RasterCanvas canvas = drawLetter(c.letter);
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(near(at(canvas, probe.x, probe.y), probe.colour, probe.tolerance))
                << "at " << probe.x << "," << probe.y;
    }
}

TEST(ColorGlyphPainterTest, HostileGraphsStopWithTheirFailureAndDrawNothing)
{
    Face face;
    ASSERT_TRUE(face.face);
    const ColorGlyphPainter painter(face.library->handle(), face.face, face.table, {palette, {0, 0, 0, 1}});
    using F = ColorGlyphPainter::Failure;
    struct Case {
        char letter;
        F failure;
    };
    const Case cases[] = {
        {'I', F::cycle},         // its own colour glyph
        {'J', F::cycle},         // J -> K -> J
        {'L', F::tooDeep},       // 100 nested translations
        {'M', F::tooManyPaints}, // 10 000 squares through shared layers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        ASSERT_TRUE(painter.hasPaint(face.glyph(c.letter)));
        auto canvas = RasterCanvas::make(120, 120, 1);
        EXPECT_EQ(painter.draw(face.glyph(c.letter), 10, 110, 100, *canvas), c.failure);
        for (int y = 0; y < canvas->pixelHeight(); y += 5)
            for (int x = 0; x < canvas->pixelWidth(); x += 5)
                ASSERT_EQ(canvas->pixel(x, y), 0u) << x << "," << y;
    }

    // The same graphs with room enough are drawn: the bounds, not the glyphs, stopped them.
    const ColorGlyphPainter roomy(face.library->handle(), face.face, face.table, {palette, {0, 0, 0, 1}},
                                  {.depth = 200, .paints = 40000, .pixelVisits = std::int64_t{1} << 30});
    auto canvas = RasterCanvas::make(120, 120, 1);
    EXPECT_EQ(roomy.draw(face.glyph('L'), 10, 110, 100, *canvas), std::nullopt);
    EXPECT_TRUE(near(at(*canvas, 60, 60), red, 0));
    EXPECT_EQ(roomy.draw(face.glyph('M'), 10, 110, 100, *canvas), std::nullopt);
    EXPECT_TRUE(near(at(*canvas, 60, 60), green, 0));
    EXPECT_EQ(roomy.draw(face.glyph('I'), 10, 110, 100, *canvas), F::cycle);

    // Layers past the memory bound stop too.
    const ColorGlyphPainter tight(face.library->handle(), face.face, face.table, {palette, {0, 0, 0, 1}}, {.layerBytes = 4096});
    EXPECT_EQ(tight.draw(face.glyph('F'), 10, 110, 100, *canvas), F::tooLarge);
    // And so do the pixels visited: M's 10 000 squares would visit 100 million.
    const ColorGlyphPainter busy(face.library->handle(), face.face, face.table, {palette, {0, 0, 0, 1}},
                                 {.paints = 40000, .pixelVisits = 1'000'000});
    EXPECT_EQ(busy.draw(face.glyph('M'), 10, 110, 100, *canvas), F::tooLarge);

    // A glyph without a graph is not this painter's.
    EXPECT_FALSE(painter.hasPaint(FT_Get_Char_Index(face.face, ' ')));
}

TEST(ColorGlyphPainterTest, ALineOfHostileGraphsDrawsTheirPlainGlyphs)
{
    // What the painter refuses, the line draws as FreeType gives it: the
    // square in the text colour, never a crash or a hang.
    for (const char* letter : {"I", "J", "L", "M"}) {
        SCOPED_TRACE(letter);
        const RasterCanvas canvas = drawLetter(letter);
        EXPECT_TRUE(near(at(canvas, 60, 60), grey, 0));
    }
}

TEST(ColorGlyphPainterTest, TheLinesPaletteChoicesReachThePaints)
{
    // The user's colour for entry 0 replaces the font's red, as it does for layered colour glyphs.
    TextLine::Settings settings;
    settings.paletteColors = {{0, 0, 1, 1}};
    auto line = TextLine::shape({fixture(paintsFont), 0}, "AB", 100, settings);
    ASSERT_TRUE(line);
    auto canvas = RasterCanvas::make(220, 120, 1);
    line->draw(*canvas, 10, 110, {});
    EXPECT_TRUE(near(at(*canvas, 60, 60), blue, 0));
    // B's gradient runs from entry 0 (now blue) to entry 2 (blue).
    EXPECT_TRUE(near(at(*canvas, 111, 60), blue, 2));
    EXPECT_TRUE(near(at(*canvas, 209, 60), blue, 2));
}

TEST(ColorGlyphPainterTest, VariablePaintsFollowTheLinesAxisValues)
{
    // GlyphoraTestCOLRv1Var-Regular: weight 400..700. A is the left half in
    // red moved 500 units right at 700; B the square in red at alpha 1, half
    // at 700. Their deltas are found through the table's index map, which
    // reverses the store's items.
    const std::string varFont = "fonts/GlyphoraTestCOLRv1Var-Regular.ttf";
    struct Probe {
        int x, y;
        RGBA colour;
    };
    struct Case {
        const char* letter;
        double weight;
        std::vector<Probe> probes;
    };
    // The square covers x 10..110 at 100 pixels per em; the half moves 0,
    // 25 and 50 pixels.
    const RGBA halfRed{255, 0, 0, 128}, threeQuarterRed{255, 0, 0, 191};
    const Case cases[] = {
        {"A", 400, {{30, 60, red}, {85, 60, clear}}},
        {"A", 550, {{30, 60, clear}, {45, 60, red}, {70, 60, red}, {95, 60, clear}}},
        {"A", 700, {{30, 60, clear}, {85, 60, red}}},
        {"B", 400, {{60, 60, red}}},
        {"B", 550, {{60, 60, threeQuarterRed}}},
        {"B", 700, {{60, 60, halfRed}, {5, 60, clear}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.letter) + " at weight " + std::to_string(c.weight));
        TextLine::Settings settings;
        settings.variations = {{0x77676874 /* wght */, c.weight}};
        auto line = TextLine::shape({fixture(varFont), 0}, c.letter, 100, settings);
        ASSERT_TRUE(line);
        auto canvas = RasterCanvas::make(120, 120, 1);
        line->draw(*canvas, 10, 110, {});
        for (const Probe& probe : c.probes) {
            // The canvas holds premultiplied pixels.
            const RGBA wanted{probe.colour.r * probe.colour.a / 255, probe.colour.g * probe.colour.a / 255,
                              probe.colour.b * probe.colour.a / 255, probe.colour.a};
            EXPECT_TRUE(near(at(*canvas, probe.x, probe.y), wanted, 2)) << "at " << probe.x << "," << probe.y;
        }
    }
}

TEST(ColorGlyphPainterTest, HostileVariationDataStopsWithAFailure)
{
    // The variable face's table with its variation data spoilt, one fault at
    // a time, drawn at full weight: a failure or a drawing, never a read
    // past the table.
    const std::string varFont = "fonts/GlyphoraTestCOLRv1Var-Regular.ttf";
    std::shared_ptr<FreeTypeLibrary> library = FreeTypeLibrary::forThisThread();
    FT_Face face = nullptr;
    {
        std::lock_guard hold(library->faceLifecycleLock());
        ASSERT_EQ(FT_New_Face(library->handle(), fixture(varFont).c_str(), 0, &face), 0);
    }
    FT_Fixed full = 700 << 16;
    ASSERT_EQ(FT_Set_Var_Design_Coordinates(face, 1, &full), 0);
    const std::vector<std::uint8_t> good = ColorGlyphPainter::readTable(face);
    ASSERT_FALSE(good.empty());
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t(good[at]) << 24 | std::uint32_t(good[at + 1]) << 16 | std::uint32_t(good[at + 2]) << 8
               | good[at + 3];
    };
    const std::size_t map = u32(26), store = u32(30);
    ASSERT_NE(map, 0u);
    ASSERT_NE(store, 0u);
    const unsigned glyphA = FT_Get_Char_Index(face, 'A');
    using F = ColorGlyphPainter::Failure;
    struct Case {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        std::optional<F> failure;
    };
    const Case cases[] = {
        {"the store's offset past the table", 30, {0x7F, 0xFF, 0xFF, 0xF0}, F::unreadable},
        {"the index map's offset past the table", 26, {0x7F, 0xFF, 0xFF, 0xF0}, F::unreadable},
        {"an index map of an unknown format", map, {9}, F::unreadable},
        {"the region list's offset past the table", store + 2, {0x7F, 0xFF, 0xFF, 0xF0}, F::unreadable},
        {"the item data's offset past the table", store + 8, {0x7F, 0xFF, 0xFF, 0xF0}, F::unreadable},
        {"an item store of another format: no deltas", store, {0, 7}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + std::ptrdiff_t(c.at));
        const ColorGlyphPainter painter(library->handle(), face, bytes, {palette, {0, 0, 0, 1}});
        auto canvas = RasterCanvas::make(120, 120, 1);
        EXPECT_EQ(painter.draw(glyphA, 10, 110, 100, *canvas), c.failure);
    }
    // Terms past the bound stop the walk too.
    const ColorGlyphPainter tight(library->handle(), face, good, {palette, {0, 0, 0, 1}}, {.variationTerms = 1});
    auto canvas = RasterCanvas::make(120, 120, 1);
    EXPECT_EQ(tight.draw(glyphA, 10, 110, 100, *canvas), F::tooLarge);
    // And with room, the half is drawn moved.
    const ColorGlyphPainter painter(library->handle(), face, good, {palette, {0, 0, 0, 1}});
    EXPECT_EQ(painter.draw(glyphA, 10, 110, 100, *canvas), std::nullopt);
    EXPECT_TRUE(near(at(*canvas, 85, 60), red, 0));
    EXPECT_TRUE(near(at(*canvas, 30, 60), clear, 0));
    std::lock_guard hold(library->faceLifecycleLock());
    FT_Done_Face(face);
}
