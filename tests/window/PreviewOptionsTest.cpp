#include "window/PreviewOptions.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::previewoptions;

TEST(PreviewOptions, DisplaySelectionFollowsTheOptionsOrder)
{
    struct Case {
        const char* name;
        std::int64_t options;
        DisplaySelection expected;
    };
    // Buttons: 0 auto size, 1 metrics, 2 smoothing, 3 outlined, 4 underline.
    const Case cases[] = {
        {"none", 0, {}},
        {"the stored default, auto size", 256, {{0}, {}}},
        {"in the options' order: metrics, smoothing, outlined, auto size, underline", 2 | 4 | 8 | 16 | 256,
         {{1, 2, 3, 0, 4}, {}}},
        {"grid has no button", 512 | 4, {{1}, {512}}},
        {"bits that name no option are not visited", 1 | 0x1000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displaySelection(DisplayOptions(c.options)), c.expected);
    }
}

TEST(PreviewOptions, ChangedDisplayOptionsKeepTheBitsThePanelDoesNotShow)
{
    struct Case {
        const char* name;
        std::int64_t old;
        std::int64_t selected;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"deselecting everything stores 0", 256 | 4, 0, 0},
        {"grid survives a change", 512 | 256, 4, 512 | 4},
        {"grid survives deselecting everything", 512 | 8, 0, 512},
        {"unknown high bits survive", 0x10000 | 2, 2 | 16, 0x10000 | 2 | 16},
        {"a selection never sets a bit the panel lacks", 0, 512 | 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(changedDisplayOptions(DisplayOptions(c.old), c.selected).rawValue, c.expected);
    }
    EXPECT_EQ(panelOptionsMask(), 2 | 4 | 8 | 16 | 256);
}

TEST(PreviewOptions, ButtonsAndFeatures)
{
    ASSERT_EQ(alignmentButtons().size(), 3u);
    EXPECT_EQ(alignmentIndex(DisplayConfig::Alignment::right), 2u);
    EXPECT_EQ(alignmentIndex(DisplayConfig::Alignment::left), 0u);

    std::vector<std::string> tags;
    for (const auto& button : featureButtons())
        tags.push_back(featureOf(button).rawValue());
    EXPECT_EQ(tags, (std::vector<std::string>{"liga", "dlig", "salt", "smcp"}));

    DisplayFeatures features = DisplayFeatures::standard(); // liga among the defaults
    features.enable(*DisplayFeature::fromRawValue("salt"));
    std::vector<bool> selected;
    for (const auto& button : featureButtons())
        selected.push_back(featureSelected(button, features));
    EXPECT_EQ(selected, (std::vector<bool>{true, false, true, false}));
}
