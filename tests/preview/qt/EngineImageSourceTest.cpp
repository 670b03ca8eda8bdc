// The engine's image source: real renders of fixture fonts on a render
// stack, handed to the main queue for the newest request only, and a grid
// of engine-rendered cells.

#include "preview/qt/EngineImageSource.h"

#include "TestEnvironment.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/PreviewCellState.h"
#include "preview/qt/PreviewCell.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QGridLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

using namespace glyphora;

namespace {

FontItem engineFixtureItem(const std::string& file)
{
    const auto path = glyphora::testing::fixture("fonts/" + file);
    auto face = std::make_shared<const FontFace>(path);
    FontItem::Descriptor descriptor;
    descriptor.file = path;
    descriptor.name = face->postScriptName();
    FontDataExtractor extractor(face, path);
    return FontItem(file, face, descriptor, path, FontItem::CachedFontProps::fromExtractor(extractor));
}

PreviewImageSource::Request engineRequest(const FontItem& item, double width = 160, double height = 80)
{
    DisplayConfig config = PreviewCellState::initialConfig();
    config.content = DisplayContent::text("Hamburg");
    config.pointSize = 30;
    return {item, config, width, height, 2, false, false};
}

// Runs the grouped jobs of a stack and waits until each has handed its
// result to the main queue and the main queue has run it.
void runEngineGroup(StackController& stack)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    stack.runGroup([done] { done->store(true); });
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return done->load(); }));
    glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(30));
}

int pixelsNear(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 240 && std::abs(pixel.red() - color.red()) < 8
                && std::abs(pixel.green() - color.green()) < 8 && std::abs(pixel.blue() - color.blue()) < 8)
                ++count;
        }
    return count;
}

} // namespace

TEST(EngineImageSource, DeliversARealRenderInTheContentThemeColours)
{
    StackController stack(4, "engineTest");
    for (DisplayTheme::Style style : {DisplayTheme::Style::day, DisplayTheme::Style::night}) {
        Theme::setCurrentContent(Theme::builtIn(style));
        EngineImageSource source(stack);
        std::optional<PreviewImage> delivered;
        PreviewImageSource::Request request = engineRequest(engineFixtureItem("GlyphoraTest-Regular.ttf"));
        request.grouped = true;
        source.request(request, [&](PreviewImage image) { delivered = std::move(image); });
        EXPECT_FALSE(delivered) << "never delivered inside request()";
        runEngineGroup(stack);
        ASSERT_TRUE(delivered);
        EXPECT_EQ(delivered->image.size(), QSize(320, 160));
        EXPECT_DOUBLE_EQ(delivered->image.devicePixelRatio(), 2);
        EXPECT_GT(delivered->normSize.typoWidth, 0);
        EXPECT_DOUBLE_EQ(delivered->drawn.boundsWidth, 160);
        EXPECT_GT(pixelsNear(delivered->image, toQColor(Theme::builtIn(style).PreviewTypography)), 50);
    }
    Theme::resetBuiltInsForTesting();
}

TEST(EngineImageSource, OnlyTheNewestRequestOfALiveSourceIsDelivered)
{
    StackController stack(4, "engineTest");
    const FontItem item = engineFixtureItem("GlyphoraTest-Regular.ttf");
    struct Case {
        const char* name;
        int requests;
        bool cancel;
        bool destroy;
        std::vector<double> expectedWidths;
    };
    const Case cases[] = {
        {"one request", 1, false, false, {100}},
        {"a second request drops the first", 2, false, false, {200}},
        {"cancelled", 1, true, false, {}},
        {"destroyed", 2, false, true, {}},
    };
    for (const Case& c : cases) {
        auto source = std::make_unique<EngineImageSource>(stack);
        std::vector<double> widths;
        for (int i = 1; i <= c.requests; ++i) {
            PreviewImageSource::Request request = engineRequest(item, 100.0 * i);
            request.grouped = true;
            source->request(request, [&widths](PreviewImage image) { widths.push_back(image.drawn.boundsWidth); });
        }
        if (c.cancel)
            source->cancel();
        if (c.destroy)
            source.reset();
        runEngineGroup(stack);
        EXPECT_EQ(widths, c.expectedWidths) << c.name;
    }
}

TEST(EngineImageSource, ACellShowsTheEngineRender)
{
    PreviewCell cell(std::make_unique<EngineImageSource>());
    cell.resize(180, 120);
    cell.setFontItem(engineFixtureItem("GlyphoraTestCFF-Regular.otf"));
    cell.configure(PreviewCellState::initialConfig(), std::string("Hamburg"));
    cell.setTitle("Glyphora Test CFF");
    cell.show();
    ASSERT_TRUE(cell.renderIfNeeded({}, true));
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return cell.image().has_value(); }));
    EXPECT_EQ(cell.shownTitle(), std::optional<std::string>("Glyphora Test CFF"));
    EXPECT_FALSE(cell.flags().previewInvalid);
}

// Engine-rendered cells as a grid shows them, one selected and one hovered.
TEST(EngineImageSource, GridOfRenderedCellsShots)
{
    const char* files[] = {"GlyphoraTest-Regular.ttf", "GlyphoraTestCFF-Regular.otf", "GlyphoraTestGSUB-Regular.ttf",
                           "GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-Condensed.ttf",
                           "GlyphoraTestNames-Regular.ttf"};
    for (DisplayTheme::Style style : {DisplayTheme::Style::day, DisplayTheme::Style::night}) {
        const Theme& built = Theme::builtIn(style);
        Theme::setCurrent(built);
        Theme::setCurrentContent(built);
        QWidget grid;
        auto* layout = new QGridLayout(&grid);
        layout->setSpacing(8);
        std::vector<PreviewCell*> cells;
        for (int i = 0; i < 6; ++i) {
            auto* cell = new PreviewCell(std::make_unique<EngineImageSource>(), &grid);
            cell->setFixedSize(200, 130);
            layout->addWidget(cell, i / 3, i % 3);
            const FontItem item = engineFixtureItem(files[i]);
            cell->setFontItem(item);
            DisplayConfig config = PreviewCellState::initialConfig();
            config.theme.style = style;
            cell->configure(config, std::string("Hamburg"));
            cell->setTitle(item.cached().postScriptName);
            cell->setActivationState(i % 2 ? CellConfig::Activation::full(false)
                                            : CellConfig::Activation::inactive());
            cells.push_back(cell);
        }
        grid.show();
        glyphora::testing::waitUntil([] { return false; }, std::chrono::milliseconds(20));
        for (PreviewCell* cell : cells)
            cell->renderIfNeeded({}, true);
        ASSERT_TRUE(glyphora::testing::waitUntil([&] {
            return std::all_of(cells.begin(), cells.end(), [](PreviewCell* cell) { return cell->image().has_value(); });
        }));
        cells[1]->setSelection(CellConfig::Selection::full);
        cells[4]->setHoverPart(PreviewCellChrome::HoverPart::preview);
        for (PreviewCell* cell : cells)
            cell->refresh(0);
        EXPECT_EQ(cells[1]->borderColor(), built.Selection);
        glyphora::testing::saveShot(grid, style == DisplayTheme::Style::day ? "engine-cell-grid-day"
                                                                             : "engine-cell-grid-night");
    }
    Theme::resetBuiltInsForTesting();
}
