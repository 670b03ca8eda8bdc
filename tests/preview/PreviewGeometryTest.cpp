// Geometry of a preview line: the estimated width, tracking spread over the
// sample, the fitted size with and without auto size, the line's start, and
// the transform that shows a drawn bitmap in a resized cell.

#include "preview/PreviewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace glyphora;
using Alignment = DisplayConfig::Alignment;

namespace {

DisplayConfig geometryConfig(DisplayContent content, double pointSize, bool autoSize, double tracking = 0)
{
    DisplayConfig config;
    config.content = std::move(content);
    config.pointSize = pointSize;
    config.tracking = tracking;
    if (autoSize)
        config.options.insert(DisplayOptions::autoSize);
    return config;
}

ResolvedContent geometryCharacters(std::string text) { return ResolvedContent{ResolvedContent::Characters{std::move(text)}}; }

} // namespace

TEST(PreviewGeometryTest, EstimatedWidth)
{
    using Size = DisplayContent::Size;
    struct Case {
        const char* what;
        DisplayContent content;
        double tracking;
        double width; // at 20 pt: 11 points a character
    };
    for (const Case& c : std::vector<Case>{
             {"empty text counts 18", DisplayContent::text(""), 0, 198},
             {"text by user-perceived characters", DisplayContent::text("e\u0301ab"), 0, 33},
             {"small", DisplayContent::dynamic(Size::small), 0, 22},
             {"medium", DisplayContent::dynamic(Size::medium), 0, 66},
             {"large", DisplayContent::dynamic(Size::large), 0, 286},
             {"glyph list", DisplayContent::glyphs({1, 2, 3, 4}), 0, 44},
             {"one glyph", DisplayContent::glyph(7), 0, 11},
             {"tracking 100 adds a character per gap", DisplayContent::text("abc"), 100, 55},
             {"negative tracking is bounded by the spacing", DisplayContent::text("abc"), -300, 11},
             {"never below 1", DisplayContent::glyphs({}), 0, 1},
         })
        EXPECT_DOUBLE_EQ(PreviewGeometry::estimatedPreviewWidth(geometryConfig(c.content, 20, true, c.tracking), -1),
                         c.width)
            << c.what;
}

TEST(PreviewGeometryTest, TrackingSpreadOverTheCharacters)
{
    // Tracking 100 on five characters: four gaps of one average advance.
    TrackingShare tracked = PreviewGeometry::trackingShare(100, 3, 5);
    EXPECT_DOUBLE_EQ(tracked.share, 0.6);
    EXPECT_DOUBLE_EQ((3 + tracked.extra) / 3, 1.8);
    TrackingShare none = PreviewGeometry::trackingShare(0, 3, 5);
    EXPECT_EQ(none.share, 0);
    EXPECT_EQ(none.extra, 0);

    using Size = DisplayContent::Size;
    struct Case {
        const char* what;
        DisplayContent content;
        ResolvedContent resolved;
        std::string font;
        double count;
    };
    const DisplayContent dynamic = DisplayContent::dynamic(Size::medium);
    for (const Case& c : std::vector<Case>{
             {"characters", DisplayContent::text("e\u0301a b"), geometryCharacters("e\u0301a b"), "Any", 4},
             {"empty text", DisplayContent::text(""), geometryCharacters(""), "Any", 1},
             {"glyphs", dynamic, ResolvedContent{ResolvedContent::Glyphs{{4, 5, 6}}}, "Muna", 3},
             {"spaces left out", dynamic, geometryCharacters("ab cd"), "Muna", 4},
             {"only spaces", dynamic, geometryCharacters("  "), "Sana", 1},
             {"words", dynamic, geometryCharacters("ab cd ef"), "NotoNastaliqUrdu", 3},
             {"user text keeps its spaces", DisplayContent::text("ab cd"), geometryCharacters("ab cd"), "Muna", 5},
         })
        EXPECT_EQ(PreviewGeometry::characterCount(c.content, c.resolved, c.font), c.count) << c.what;
}

TEST(PreviewGeometryTest, FittedPointSize)
{
    // A narrow line: one point of width per point of size.
    const NormSize line{.typoWidth = 1, .typoHeight = 1, .typoDesc = -0.2, .visibleAsc = 0.7, .visibleDesc = -0.2,
                        .visibleX = 0, .visibleWidth = 1};
    // A glyph with ink only below the baseline.
    const NormSize sunken{.typoWidth = 1, .typoHeight = 1, .typoDesc = -0.2, .visibleAsc = -0.1, .visibleDesc = -0.5,
                          .visibleX = 0.25, .visibleWidth = 0.5};
    struct Case {
        const char* what;
        DisplayConfig config;
        NormSize norm;
        double width, height;
        double size;
    };
    const DisplayContent empty = DisplayContent::text("");
    for (const Case& c : std::vector<Case>{
             {"auto size off overflows", geometryConfig(empty, 500, false), line, 100, 100, 500},
             {"zero width keeps the size", geometryConfig(empty, 20, true), NormSize{}, 300, 100, 20},
             // Top margin 27 (the size grows past 20); (62.5 - 27) / 0.7.
             {"grows until the ascender fits", geometryConfig(empty, 20, true), line, 300, 100, 35.5 / 0.7},
             {"limited by the width", geometryConfig(empty, 20, true), line, 100, 1000, 68},
             {"limited by the estimate", geometryConfig(empty, 20, true), line, 1000, 1000, 198},
             {"never zero in a narrow cell", geometryConfig(empty, 20, true), line, 20, 100, 1},
             {"glyph: configured size", geometryConfig(DisplayContent::glyph(3), 60, true), sunken, 100, 100, 60},
             {"glyph: descender fit", geometryConfig(DisplayContent::glyph(3), 100, true), sunken, 100, 100, 75},
             {"glyph: width fit", geometryConfig(DisplayContent::glyph(3), 100, true), sunken, 30, 100, 60},
         })
        EXPECT_DOUBLE_EQ(PreviewGeometry::fittedPointSize(c.config, c.norm, 0, c.width, c.height), c.size) << c.what;

    // Tracking widens the line and so shrinks the width fit.
    EXPECT_DOUBLE_EQ(PreviewGeometry::fittedPointSize(geometryConfig(empty, 20, true), line, 1, 100, 1000), 34);
}

TEST(PreviewGeometryTest, LineStart)
{
    EXPECT_EQ(PreviewGeometry::lineStart(Alignment::left, 300, 100), 16);
    EXPECT_EQ(PreviewGeometry::lineStart(Alignment::center, 300, 100), 100);
    EXPECT_EQ(PreviewGeometry::lineStart(Alignment::right, 300, 100), 184);
}

TEST(PreviewGeometryTest, LayerTransform)
{
    struct Case {
        Alignment alignment;
        double x;        // where the 100-point line was drawn in a 200 × 100 cell
        double anchorX;
        double targetX;  // the anchor's place in the doubled cell
    };
    for (const Case& c : std::vector<Case>{{Alignment::left, 16, 0.08, 16},
                                           {Alignment::center, 50, 0.5, 200},
                                           {Alignment::right, 84, 0.92, 384}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        const PreviewGeometry::DrawnGeometry drawn{.pointSize = 20, .fullWidth = 100, .fullHeight = 24, .x = c.x,
                                                   .baseline = 62.5, .boundsWidth = 200, .boundsHeight = 100};
        auto same = PreviewGeometry::layerTransform(drawn, c.alignment, 20, 100, 200, 100, 200, 100);
        EXPECT_FALSE(same.dirty);
        EXPECT_EQ(same.scale, 1);
        EXPECT_DOUBLE_EQ(same.anchorX, c.anchorX);
        EXPECT_DOUBLE_EQ(same.anchorY, 0.625);
        EXPECT_DOUBLE_EQ(same.positionX - same.anchorX * 200, 0) << "the bitmap stays where it was drawn";
        EXPECT_DOUBLE_EQ(same.positionY - same.anchorY * 100, 0);

        // The cell doubles: scaled by the ratio of the fitted sizes around the
        // alignment point on the baseline.
        auto grown = PreviewGeometry::layerTransform(drawn, c.alignment, 40, 200, 400, 200, 200, 100);
        EXPECT_TRUE(grown.dirty);
        EXPECT_EQ(grown.scale, 2);
        EXPECT_EQ(grown.boundsWidth, 200);
        EXPECT_DOUBLE_EQ(grown.positionX, c.targetX);
        // The baseline 125 would put the unscaled bitmap's top at 62.5: moved
        // half a point up to a whole point.
        EXPECT_DOUBLE_EQ(grown.positionY, 124.5);

        // Only the layer's size differs.
        EXPECT_TRUE(PreviewGeometry::layerTransform(drawn, c.alignment, 20, 100, 200, 100, 199, 100).dirty);
    }

    // A line drawn at a fractional place: the unscaled bitmap's origin lands on a whole point.
    const PreviewGeometry::DrawnGeometry fractional{.pointSize = 20, .fullWidth = 99.4, .fullHeight = 24, .x = 50.3,
                                                    .baseline = 62.5, .boundsWidth = 200, .boundsHeight = 100};
    auto t = PreviewGeometry::layerTransform(fractional, Alignment::center, 20, 99.4, 200.6, 100, 200, 100);
    const double originX = t.positionX - t.boundsWidth * t.anchorX;
    EXPECT_NEAR(originX, std::round(originX), 1e-9);
    EXPECT_NEAR(std::abs(t.positionX - 100.3), 0.5, 0.5);
}
