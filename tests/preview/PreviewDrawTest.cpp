// Drawing previews of fixture fonts: what the bitmap shows (missing
// characters, the compared line's blending, guides, tracking), where the
// props say it went, stale tickets, faces that cannot be set, and the
// shared measurement of the compared font.

#include "preview/Preview.h"

#include "library/FontItem.h"
#include "parsing/AATFeature.h"
#include "parsing/DisplayFeature.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/PreviewDecorations.h"
#include "base/dispatch/MainQueue.h"

#include "LogFileCapture.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace glyphora;
using glyphora::testing::fixture;

namespace {

FontItem previewFixtureItem(const std::string& name, const std::string& id,
                            std::vector<SystemFonts::FaceLocation> cascade = {}, const std::string& drawnFile = {})
{
    const auto path = fixture("fonts/" + name);
    auto face = std::make_shared<const FontFace>(path);
    FontItem::Descriptor descriptor;
    descriptor.file = drawnFile.empty() ? path : fixture("fonts/" + drawnFile);
    descriptor.name = face->postScriptName();
    descriptor.cascade = std::make_shared<const std::vector<SystemFonts::FaceLocation>>(std::move(cascade));
    FontDataExtractor extractor(face, path);
    return FontItem(id, face, descriptor, path, FontItem::CachedFontProps::fromExtractor(extractor));
}

PreviewColors previewTestColors(bool dark = false)
{
    PreviewColors colors;
    colors.primary = {0, 0, 1, 1};
    colors.secondary = {1, 0, 0, 1};
    colors.label = {1, 1, 0, 1};
    colors.labelAction = {0, 1, 1, 1};
    colors.previewTypography = {0.5, 0, 0.5, 1};
    colors.previewMissing = {0, 1, 0, 1};
    colors.isDark = dark;
    return colors;
}

DisplayConfig previewTestConfig(DisplayContent content, double size = 40)
{
    DisplayConfig config;
    config.content = std::move(content);
    config.pointSize = size;
    config.alignment = DisplayConfig::Alignment::left;
    return config;
}

int pixelsOf(const RasterCanvas& canvas, const SRGBColor& color)
{
    const std::uint32_t word = RasterCanvas::premultiplied(color);
    int count = 0;
    for (int y = 0; y < canvas.pixelHeight(); ++y)
        for (int x = 0; x < canvas.pixelWidth(); ++x)
            count += canvas.pixel(x, y) == word;
    return count;
}

bool blankCanvas(const RasterCanvas& canvas)
{
    return pixelsOf(canvas, {0, 0, 0, 0}) == canvas.pixelWidth() * canvas.pixelHeight();
}

struct DrawnPreview {
    RasterCanvas canvas;
    std::optional<RenderProps> props;
};

DrawnPreview drawPreview(const FontItem& item, const DisplayConfig& config, const PreviewColors& colors,
                         double width = 300, double height = 100, double scale = 1)
{
    auto canvas = RasterCanvas::make(width, height, scale);
    EXPECT_TRUE(canvas);
    PreviewTicket ticket;
    auto props = Preview::draw(*canvas, item, config, std::nullopt, Preview::compareCache(config), colors, ticket,
                               width, height);
    return {std::move(*canvas), props};
}

} // namespace

// AAT settings reach the shaper as their OpenType tags: an "on" selector as
// the tag with 1, the "off" half of a pair (a default-on feature switched
// off) as the same tag with 0, an exclusive selector as its own tag.
TEST(PreviewDrawTest, AATSettingsReachTheShaperAsOpenTypeTags)
{
    const FontItem item = previewFixtureItem("GlyphoraTestCFF-Regular.otf", "aat");
    const auto tag = [](const char* text) {
        return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
               (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
    };
    struct Case {
        const char* name;
        AATFeature feature;
        bool enabled; // in the enabled set; else a default that is not enabled
        std::uint32_t tag;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"common ligatures on", {1, 2}, true, tag("liga"), 1},
        {"common ligatures, a default switched off", {1, 2}, false, tag("liga"), 0},
        {"rare ligatures on", {1, 4}, true, tag("dlig"), 1},
        {"proportional numbers (exclusive)", {6, 1}, true, tag("pnum"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayConfig config = previewTestConfig(DisplayContent::text("fi"));
        config.features.defaultFeatures = {DisplayFeature::aat(c.feature)};
        config.features.enabledFeatures = {DisplayFeature::aat({0, 0})};
        if (c.enabled)
            config.features.enabledFeatures.insert(DisplayFeature::aat(c.feature));
        const TextLine::Settings settings = Preview::lineSettings(item, config);
        const std::pair<std::uint32_t, std::uint32_t> expected{c.tag, c.value};
        EXPECT_NE(std::find(settings.features.begin(), settings.features.end(), expected), settings.features.end());
    }
}

TEST(PreviewDrawTest, MissingCharactersOfUserTextOnly)
{
    // GlyphoraTest-Regular has A to F but no x; GlyphoraTestGSUB-Regular has x.
    const auto gsub = SystemFonts::FaceLocation{fixture("fonts/GlyphoraTestGSUB-Regular.ttf"), 0};
    const FontItem boxed = previewFixtureItem("GlyphoraTest-Regular.ttf", "boxed");
    const FontItem cascaded = previewFixtureItem("GlyphoraTest-Regular.ttf", "cascaded", {gsub});
    const PreviewColors colors = previewTestColors();
    struct Case {
        const char* what;
        const FontItem& item;
        DisplayContent content;
        bool missing;
    };
    for (const Case& c : std::vector<Case>{
             {"user text, box in place", boxed, DisplayContent::text("AxA"), true},
             {"user text, from the cascade", cascaded, DisplayContent::text("AxA"), true},
             {"user text the font has", cascaded, DisplayContent::text("ABC"), false},
             {"one character is not marked", boxed, DisplayContent::character(U'x'), false},
             {"dynamic sample is not marked", cascaded, DisplayContent::dynamic(DisplayContent::Size::medium), false},
         }) {
        DrawnPreview drawn = drawPreview(c.item, previewTestConfig(c.content), colors);
        ASSERT_TRUE(drawn.props) << c.what;
        EXPECT_GT(pixelsOf(drawn.canvas, colors.previewTypography), 20) << c.what;
        if (c.missing)
            EXPECT_GT(pixelsOf(drawn.canvas, colors.previewMissing), 20) << c.what;
        else
            EXPECT_EQ(pixelsOf(drawn.canvas, colors.previewMissing), 0) << c.what;
    }
}

TEST(PreviewDrawTest, PropsDescribeWhereTheLineWent)
{
    const FontItem item = previewFixtureItem("GlyphoraTest-Regular.ttf", "props");
    DisplayConfig config = previewTestConfig(DisplayContent::text("CDECD"));
    DrawnPreview plain = drawPreview(item, config, previewTestColors(), 300, 100, 2);
    ASSERT_TRUE(plain.props);
    const RenderProps& props = *plain.props;
    EXPECT_DOUBLE_EQ(props.pointSize, 40);
    // Five advances of 600 units; ascender 800 and descender 200.
    EXPECT_DOUBLE_EQ(props.fullWidth, 120);
    EXPECT_DOUBLE_EQ(props.fullHeight, 40);
    EXPECT_DOUBLE_EQ(props.normSize.typoDesc, -0.2);
    EXPECT_DOUBLE_EQ(props.normSize.visibleDesc, 0);
    EXPECT_DOUBLE_EQ(props.positionX, 16);
    EXPECT_DOUBLE_EQ(props.positionY, 62.5);
    EXPECT_DOUBLE_EQ(props.boundsWidth, 300);
    EXPECT_DOUBLE_EQ(props.boundsHeight, 100);
    EXPECT_EQ(props.content, (ResolvedContent{ResolvedContent::Characters{"CDECD"}}));
    EXPECT_EQ(plain.canvas.pixelWidth(), 600);

    // Tracking 100 on five characters: 1.8 times as wide, and drawn so.
    config.tracking = 100;
    DrawnPreview tracked = drawPreview(item, config, previewTestColors(), 300, 100, 2);
    ASSERT_TRUE(tracked.props);
    EXPECT_DOUBLE_EQ(tracked.props->fullWidth, 216);
    // The last glyph starts at 16 + 4 × 48 points; its ink 2 points later.
    const int row = 2 * 55;
    EXPECT_NE(tracked.canvas.pixel(2 * 212, row), 0u);
    EXPECT_EQ(plain.canvas.pixel(2 * 212, row), 0u);
    EXPECT_NE(plain.canvas.pixel(2 * 132, row), 0u);
}

TEST(PreviewDrawTest, ComparedLineBlendsByTheTheme)
{
    // The same font compared with itself, without auto size: the compared
    // line lies exactly over the main line (in Secondary, red); Primary
    // (blue) multiplies to black on a light theme and screens to magenta on a dark one.
    const FontItem item = previewFixtureItem("GlyphoraTest-Regular.ttf", "self");
    DisplayConfig config = previewTestConfig(DisplayContent::text("CDE"));
    config.compareItem = item;
    Preview::resetCompareCacheForTesting();
    struct Case {
        bool dark;
        SRGBColor expected;
    };
    for (const Case& c : {Case{false, {0, 0, 0, 1}}, Case{true, {1, 0, 1, 1}}}) {
        DrawnPreview drawn = drawPreview(item, config, previewTestColors(c.dark));
        ASSERT_TRUE(drawn.props);
        EXPECT_GT(pixelsOf(drawn.canvas, c.expected), 500) << c.dark;
        EXPECT_EQ(pixelsOf(drawn.canvas, previewTestColors().previewTypography), 0) << c.dark;
    }

    // A character the compared font lacks: no compared line, the main line still in Secondary.
    const FontItem gsub = previewFixtureItem("GlyphoraTestGSUB-Regular.ttf", "gsub");
    DisplayConfig lacking = previewTestConfig(DisplayContent::character(U'x'));
    lacking.compareItem = item;
    DrawnPreview alone = drawPreview(gsub, lacking, previewTestColors());
    EXPECT_GT(pixelsOf(alone.canvas, previewTestColors().secondary), 200);
    EXPECT_EQ(pixelsOf(alone.canvas, {0, 0, 0, 1}), 0);
}

TEST(PreviewDrawTest, GuidesAtTheFontMetrics)
{
    const FontItem item = previewFixtureItem("GlyphoraTest-Regular.ttf", "guides");
    DisplayConfig config = previewTestConfig(DisplayContent::text("C"));
    config.options.insert(DisplayOptions::metrics);
    const PreviewColors colors = previewTestColors();
    DrawnPreview drawn = drawPreview(item, config, colors);
    ASSERT_TRUE(drawn.props);
    const auto& props = item.cached();
    const auto guides = PreviewDecorations::guides({props.ascender, props.capHeight, props.xHeight, props.descender},
                                                   40, 62.5, 100);
    ASSERT_FALSE(guides.empty());
    for (const auto& guide : guides) {
        // Dashes start at the left edge; right of the line (x 299) lies in a dash or a gap.
        const int row = static_cast<int>(100 - guide.y);
        const std::uint32_t word = drawn.canvas.pixel(0, row);
        EXPECT_NE(word, 0u) << static_cast<int>(guide.kind);
        EXPECT_EQ(drawn.canvas.pixel(4, row), 0u) << "the gap after the first dash";
    }
    EXPECT_EQ(drawn.canvas.pixel(0, static_cast<int>(100 - guides.back().y)),
              RasterCanvas::premultiplied(colors.secondary));

    config.options.remove(DisplayOptions::metrics);
    DrawnPreview bare = drawPreview(item, config, colors);
    EXPECT_EQ(bare.canvas.pixel(0, static_cast<int>(100 - guides.back().y)), 0u);
}

TEST(PreviewDrawTest, StaleTicketDrawsNothing)
{
    const FontItem item = previewFixtureItem("GlyphoraTest-Regular.ttf", "stale");
    auto canvas = RasterCanvas::make(200, 100, 1);
    ASSERT_TRUE(canvas);
    PreviewTicket ticket;
    ticket.invalidate();
    DisplayConfig config = previewTestConfig(DisplayContent::text("ABC"));
    config.options.insert(DisplayOptions::metrics);
    EXPECT_FALSE(
        Preview::draw(*canvas, item, config, std::nullopt, std::nullopt, previewTestColors(), ticket, 200, 100));
    EXPECT_TRUE(blankCanvas(*canvas));
    EXPECT_FALSE(Preview::render(item, config, std::nullopt, std::nullopt, previewTestColors(), ticket, 200, 100, 2));
}

TEST(PreviewDrawTest, FaceThatCannotBeSetDrawsNothingLoggedOnce)
{
    // The item's face reads, but the file it is drawn from does not.
    const FontItem broken = previewFixtureItem("GlyphoraTest-Regular.ttf", "broken", {}, "bad-truncated-header.ttf");
    glyphora::testing::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        DrawnPreview drawn = drawPreview(broken, previewTestConfig(DisplayContent::text("ABC")), previewTestColors());
        ASSERT_TRUE(drawn.props) << "a result, so that the cell does not ask again";
        EXPECT_TRUE(blankCanvas(drawn.canvas));
        EXPECT_EQ(drawn.props->fullWidth, 0);
    }
    EXPECT_EQ(log.count("Cannot set preview line"), 1u);
}

TEST(PreviewDrawTest, RenderMakesTheBitmapOrLogs)
{
    const FontItem item = previewFixtureItem("GlyphoraTest-Regular.ttf", "render");
    PreviewTicket ticket;
    auto render = Preview::render(item, previewTestConfig(DisplayContent::text("AB")), std::nullopt, std::nullopt,
                                  previewTestColors(), ticket, 89.5, 98, 2);
    ASSERT_TRUE(render);
    EXPECT_EQ(render->pixelWidth, 179);
    EXPECT_EQ(render->pixelHeight, 196);
    EXPECT_EQ(render->pixels.size(), 179u * 196u);
    EXPECT_EQ(render->props.boundsWidth, 89.5);

    glyphora::testing::LogCapture log;
    EXPECT_FALSE(Preview::render(item, previewTestConfig(DisplayContent::text("AB")), std::nullopt, std::nullopt,
                                 previewTestColors(), ticket, 0, 98, 2));
    EXPECT_EQ(log.count("No context created"), 1u);
}

TEST(PreviewDrawTest, CompareCacheMeasuresOnce)
{
    const FontItem other = previewFixtureItem("GlyphoraTestGSUB-Regular.ttf", "other");
    const FontItem third = previewFixtureItem("GlyphoraTestCFF-Regular.otf", "third");
    Preview::resetCompareCacheForTesting();
    DisplayConfig config = previewTestConfig(DisplayContent::text("ab"));
    EXPECT_FALSE(Preview::compareCache(config)) << "nothing compared";
    config.compareItem = other;
    const auto first = Preview::compareCache(config);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->normSize.typoWidth, 1.2);
    config.tracking = 50;
    config.pointSize = 80;
    EXPECT_EQ(Preview::compareCache(config), first) << "size and tracking change nothing";
    EXPECT_EQ(Preview::compareMeasurementsForTesting(), 1);
    // A new content or another compared font replaces the one entry.
    config.content = DisplayContent::text("abc");
    EXPECT_DOUBLE_EQ(Preview::compareCache(config)->normSize.typoWidth, 1.8);
    config.compareItem = third;
    ASSERT_TRUE(Preview::compareCache(config));
    config.compareItem = other;
    ASSERT_TRUE(Preview::compareCache(config));
    EXPECT_EQ(Preview::compareMeasurementsForTesting(), 4);
    // A single character or glyph is never cached.
    config.content = DisplayContent::character(U'a');
    EXPECT_FALSE(Preview::compareCache(config));
    EXPECT_EQ(Preview::compareMeasurementsForTesting(), 4);
}

TEST(PreviewDrawTest, GroupedRendersReachTheMainThread)
{
    // Three cells fill at once: their jobs wait in the stack's group, run
    // together, and hand their bitmaps to the main queue.
    StackController stack(4, "preview-draw-test");
    const std::vector<std::string> files{"GlyphoraTest-Regular.ttf", "GlyphoraTestCFF-Regular.otf",
                                         "GlyphoraTestGSUB-Regular.ttf"};
    std::vector<std::unique_ptr<PreviewRequests<PreviewRender>>> cells;
    std::vector<std::optional<PreviewRender>> installed(files.size());
    int completions = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FontItem item = previewFixtureItem(files[i], files[i]);
        const DisplayConfig config = previewTestConfig(DisplayContent::dynamic(DisplayContent::Size::medium), 30);
        cells.push_back(std::make_unique<PreviewRequests<PreviewRender>>(stack));
        cells.back()->request(
            [item, config](const PreviewTicket& ticket) {
                return Preview::render(item, config, std::nullopt, std::nullopt, previewTestColors(), ticket, 89, 98,
                                       2);
            },
            [&installed, i](PreviewRender render) { installed[i] = std::move(render); },
            [&completions] { ++completions; }, false, true);
    }
    EXPECT_FALSE(drainMainQueue([&] { return completions > 0; }, std::chrono::milliseconds(50)));
    stack.runGroup([] {});
    ASSERT_TRUE(drainMainQueue([&] { return completions == 3; }, std::chrono::seconds(20)));
    for (const auto& render : installed) {
        ASSERT_TRUE(render);
        EXPECT_EQ(render->pixelWidth, 178);
        EXPECT_EQ(render->pixelHeight, 196);
        const std::uint32_t ink = RasterCanvas::premultiplied(previewTestColors().previewTypography);
        EXPECT_GT(std::count(render->pixels.begin(), render->pixels.end(), ink), 100);
    }
}
