#include "preview/PreviewCellState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

FontItem cellStateItem(const std::string& id)
{
    FontItem::Descriptor descriptor;
    descriptor.file = id + ".otf";
    return FontItem(id, nullptr, descriptor, id + ".otf", {});
}

PreviewCellFlags cellFlags(bool measure, bool layout, bool display)
{
    return {measure, layout, display};
}

TEST(PreviewCellStateTest, EachChangeMarksWhatItNeeds)
{
    struct Case {
        const char* name;
        std::function<void(DisplayConfig&)> change;
        PreviewCellFlags expected;
        bool themeChanged = false;
    };
    const std::vector<Case> cases = {
        {"nothing", [](DisplayConfig&) {}, cellFlags(false, false, false)},
        {"compare fit alone", [](DisplayConfig& c) { c.compareFit = DisplayConfig::CompareFit::width; },
         cellFlags(false, false, false)},
        {"other kind of content", [](DisplayConfig& c) { c.content = DisplayContent::dynamic(DisplayContent::Size::small); },
         cellFlags(true, false, false)},
        {"other kind and size",
         [](DisplayConfig& c) {
             c.content = DisplayContent::character(U'A');
             c.pointSize = 40;
         },
         cellFlags(true, true, true)},
        {"other text", [](DisplayConfig& c) { c.content = DisplayContent::text("Other"); }, cellFlags(true, false, false)},
        {"other text and size",
         [](DisplayConfig& c) {
             c.content = DisplayContent::text("Other");
             c.pointSize = 12;
         },
         cellFlags(true, true, true)},
        {"size alone", [](DisplayConfig& c) { c.pointSize = 72; }, cellFlags(false, true, true)},
        {"tracking", [](DisplayConfig& c) { c.tracking = 50; }, cellFlags(false, false, true)},
        {"options", [](DisplayConfig& c) { c.options = DisplayOptions(DisplayOptions::metrics); },
         cellFlags(false, false, true)},
        {"theme", [](DisplayConfig& c) { c.theme.style = DisplayTheme::Style::night; }, cellFlags(false, false, true),
         true},
        {"preview colour", [](DisplayConfig& c) { c.theme.background = SRGBColor{0, 0, 0, 1}; },
         cellFlags(false, false, true), true},
        {"alignment", [](DisplayConfig& c) { c.alignment = DisplayConfig::Alignment::left; },
         cellFlags(true, true, false)},
        {"variation", [](DisplayConfig& c) { c.setVariation({0x77676874, 700}); }, cellFlags(true, false, false)},
        {"palette", [](DisplayConfig& c) { c.palette = DisplayPalette::preset(1); }, cellFlags(true, false, false)},
        {"compared font", [](DisplayConfig& c) { c.compareItem = cellStateItem("other"); },
         cellFlags(true, false, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewCellState state;
        DisplayConfig start = PreviewCellState::initialConfig();
        start.content = DisplayContent::text("Sample");
        state.configure(start, std::nullopt);
        state.flags = {};
        DisplayConfig next = start;
        c.change(next);
        EXPECT_EQ(state.configure(next, std::nullopt), c.themeChanged);
        EXPECT_EQ(state.flags, c.expected);
    }
}

TEST(PreviewCellStateTest, NormalisesTheConfiguration)
{
    PreviewCellState state;
    DisplayConfig config = PreviewCellState::initialConfig();
    state.configure(config, std::string("Title Bold"));
    EXPECT_EQ(state.displayConfig().content, DisplayContent::text("Title Bold"));
    state.configure(config, std::nullopt);
    EXPECT_EQ(state.displayConfig().content, DisplayContent::text(""));

    config.compareItem = cellStateItem("compared");
    config.content = DisplayContent::glyphs({1, 2});
    state.configure(config, std::nullopt);
    EXPECT_FALSE(state.displayConfig().compareItem);
    config.content = DisplayContent::glyph(3);
    state.configure(config, std::nullopt);
    EXPECT_FALSE(state.displayConfig().compareItem);

    config.content = DisplayContent::character(U'g');
    state.configure(config, std::nullopt);
    EXPECT_TRUE(state.displayConfig().compareItem);
    EXPECT_EQ(state.displayConfig().compareFit, DisplayConfig::CompareFit::none);
}

TEST(PreviewCellStateTest, FontsRendersAndSizes)
{
    PreviewCellState state;
    state.setFontItem(cellStateItem("a"));
    EXPECT_EQ(state.flags, cellFlags(true, false, true));
    state.flags = {};
    state.setFontItem(cellStateItem("a"));
    EXPECT_EQ(state.flags, cellFlags(false, false, false));
    state.setFontItem(std::nullopt);
    EXPECT_EQ(state.flags, cellFlags(true, false, true));

    // Nothing invalid: only a new size renders, and not during a live resize.
    state.flags = {};
    EXPECT_FALSE(state.needsRender({100, 80}, {100, 80}, false));
    EXPECT_TRUE(state.needsRender({120, 80}, {100, 80}, false));
    EXPECT_FALSE(state.needsRender({120, 80}, {100, 80}, true));
    state.flags.previewDisplayInvalid = true;
    EXPECT_TRUE(state.needsRender({100, 80}, {100, 80}, true));

    // Before the first render a new size also needs a new picture.
    state.flags = {};
    state.sizeChanged();
    EXPECT_EQ(state.flags, cellFlags(false, true, true));
    EXPECT_FALSE(state.renderFinished(false));
    EXPECT_EQ(state.flags, cellFlags(false, true, false)); // the layout was not redone
    EXPECT_TRUE(state.renderFinished(true));
    EXPECT_EQ(state.flags, cellFlags(false, false, false));
    state.sizeChanged();
    EXPECT_EQ(state.flags, cellFlags(false, true, false));
}

} // namespace
