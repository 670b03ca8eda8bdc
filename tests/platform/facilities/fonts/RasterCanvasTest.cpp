// The raster canvas: the pixel layout views wrap without copying, the three
// blend modes on premultiplied pixels, and dashed guide lines.

#include "platform/facilities/fonts/RasterCanvas.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using namespace glyphora;

namespace {

std::uint32_t canvasWord(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace

TEST(RasterCanvasTest, SizesAreTruncatedAndBounded)
{
    struct Case {
        const char* what;
        double width, height, scale;
        int pixelWidth, pixelHeight; // 0: no canvas
    };
    for (const Case& c : std::vector<Case>{
             {"points at scale 2", 89, 98, 2, 178, 196},
             {"fractions truncated", 10.9, 3.99, 1, 10, 3},
             {"below one pixel", 0.5, 10, 1, 0, 0},
             {"zero", 0, 0, 2, 0, 0},
             {"not finite", 1e308, 10, 10, 0, 0},
             {"too many pixels", 100000, 100000, 1, 0, 0},
             {"negative", -10, 10, 1, 0, 0},
         }) {
        auto canvas = RasterCanvas::make(c.width, c.height, c.scale);
        if (c.pixelWidth == 0) {
            EXPECT_FALSE(canvas) << c.what;
            continue;
        }
        ASSERT_TRUE(canvas) << c.what;
        EXPECT_EQ(canvas->pixelWidth(), c.pixelWidth) << c.what;
        EXPECT_EQ(canvas->pixelHeight(), c.pixelHeight) << c.what;
        EXPECT_EQ(canvas->bytesPerLine(), 4 * c.pixelWidth) << c.what;
        EXPECT_EQ(canvas->pixel(c.pixelWidth - 1, c.pixelHeight - 1), 0u) << c.what;
    }
}

TEST(RasterCanvasTest, PixelsArePremultipliedArgbWords)
{
    // Half-transparent red: alpha 128, red premultiplied to 128.
    EXPECT_EQ(RasterCanvas::premultiplied({1, 0, 0, 128.0 / 255}), canvasWord(128, 128, 0, 0));
    EXPECT_EQ(RasterCanvas::premultiplied({0.2, 0.4, 0.6, 1}), canvasWord(255, 51, 102, 153));
    // Out-of-gamut components are clamped.
    EXPECT_EQ(RasterCanvas::premultiplied({1.5, -0.5, 0, 1}), canvasWord(255, 255, 0, 0));

    auto canvas = RasterCanvas::make(2, 1, 1);
    ASSERT_TRUE(canvas);
    canvas->fillRect(0, 0, 1, 1, {0.2, 0.4, 0.6, 1});
    // In memory as a QImage of Format_ARGB32_Premultiplied holds it: the
    // word in native order, blue first on a little-endian machine.
    std::uint8_t bytes[4];
    std::memcpy(bytes, canvas->pixels(), 4);
    if constexpr (std::endian::native == std::endian::little) {
        EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<int>{153, 102, 51, 255}));
    }
    EXPECT_EQ(canvas->pixel(1, 0), 0u);
}

TEST(RasterCanvasTest, BlendModes)
{
    using Mode = RasterCanvas::BlendMode;
    struct Case {
        const char* what;
        Mode mode;
        std::uint32_t under;
        std::uint32_t color;
        std::uint8_t coverage;
        std::uint32_t expected;
    };
    const std::uint32_t grey = canvasWord(255, 128, 128, 128);
    const std::uint32_t red = canvasWord(255, 255, 0, 0);
    for (const Case& c : std::vector<Case>{
             {"over: opaque replaces", Mode::sourceOver, grey, red, 255, red},
             {"over: half coverage mixes", Mode::sourceOver, canvasWord(255, 0, 0, 255), red, 128,
              canvasWord(255, 128, 0, 127)},
             {"over: onto transparent", Mode::sourceOver, 0, red, 128, canvasWord(128, 128, 0, 0)},
             {"screen lightens", Mode::screen, grey, red, 255, canvasWord(255, 255, 128, 128)},
             {"screen with black keeps", Mode::screen, grey, canvasWord(255, 0, 0, 0), 255, grey},
             {"multiply darkens", Mode::multiply, grey, red, 255, canvasWord(255, 128, 0, 0)},
             {"multiply with white keeps", Mode::multiply, grey, canvasWord(255, 255, 255, 255), 255, grey},
             {"multiply onto transparent paints", Mode::multiply, 0, red, 255, red},
             {"no coverage changes nothing", Mode::multiply, grey, red, 0, grey},
         }) {
        auto canvas = RasterCanvas::make(1, 1, 1);
        ASSERT_TRUE(canvas);
        canvas->pixels()[0] = c.under;
        canvas->blendRun(0, 0, 1, c.coverage, c.color, c.mode);
        EXPECT_EQ(canvas->pixel(0, 0), c.expected) << c.what << std::hex << " got " << canvas->pixel(0, 0);
    }
}

TEST(RasterCanvasTest, SpansAndImagesAreClipped)
{
    auto canvas = RasterCanvas::make(4, 2, 1);
    ASSERT_TRUE(canvas);
    const std::uint32_t red = canvasWord(255, 255, 0, 0);
    canvas->blendRun(-3, 0, 5, 255, red, RasterCanvas::BlendMode::sourceOver);
    canvas->blendRun(2, 1, 100, 255, red, RasterCanvas::BlendMode::sourceOver);
    canvas->blendRun(0, 5, 4, 255, red, RasterCanvas::BlendMode::sourceOver);
    EXPECT_EQ(canvas->pixel(0, 0), red);
    EXPECT_EQ(canvas->pixel(1, 0), red);
    EXPECT_EQ(canvas->pixel(2, 0), 0u);
    EXPECT_EQ(canvas->pixel(1, 1), 0u);
    EXPECT_EQ(canvas->pixel(3, 1), red);

    // A 2 × 2 BGRA image put half outside the top-left corner.
    const std::uint8_t image[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
    auto other = RasterCanvas::make(2, 2, 1);
    ASSERT_TRUE(other);
    other->blendImage(-1, -1, 2, 2, 8, image, RasterCanvas::BlendMode::sourceOver);
    EXPECT_EQ(other->pixel(0, 0), 0u); // the transparent fourth pixel
    other->blendImage(1, 1, 2, 2, 8, image, RasterCanvas::BlendMode::sourceOver);
    EXPECT_EQ(other->pixel(1, 1), canvasWord(255, 0, 0, 255));
}

TEST(RasterCanvasTest, DashedLineAlternatesFourOnTwoOff)
{
    auto canvas = RasterCanvas::make(14, 3, 1);
    ASSERT_TRUE(canvas);
    // Centred on a pixel's middle, one point thick: exactly row 1.
    canvas->dashedHorizontalLine(0, 14, 1.5, 1, 4, 2, {0, 0, 1, 1});
    const std::uint32_t blue = canvasWord(255, 0, 0, 255);
    std::string row;
    for (int x = 0; x < 14; ++x)
        row += canvas->pixel(x, 1) == blue ? '#' : canvas->pixel(x, 1) == 0 ? '.' : '?';
    EXPECT_EQ(row, "####..####..##");
    for (int x = 0; x < 14; ++x) {
        EXPECT_EQ(canvas->pixel(x, 0), 0u);
        EXPECT_EQ(canvas->pixel(x, 2), 0u);
    }

    // At scale 2 the same line covers two rows of pixels.
    auto doubled = RasterCanvas::make(14, 3, 2);
    ASSERT_TRUE(doubled);
    doubled->dashedHorizontalLine(0, 14, 1.5, 1, 4, 2, {0, 0, 1, 1});
    EXPECT_EQ(doubled->pixel(0, 2), blue);
    EXPECT_EQ(doubled->pixel(7, 3), blue);
    EXPECT_EQ(doubled->pixel(8, 3), 0u);
    EXPECT_EQ(doubled->pixel(0, 4), 0u);
}
