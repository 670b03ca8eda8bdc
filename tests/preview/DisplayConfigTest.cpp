// The preview settings: the option bits and their order, the content's text
// form, which fields decide that two configurations draw alike, and the
// overview's configuration read from the preferences.

#include "preview/DisplayConfig.h"

#include "foundation/Preferences.h"
#include "ScratchPreferences.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

std::vector<DisplayOptions::Member> optionMembers(DisplayOptions options)
{
    return {options.begin(), options.end()};
}

FontItem displayConfigItem(const std::string& id, const std::string& file)
{
    FontItem::Descriptor descriptor;
    descriptor.file = file;
    return FontItem(id, nullptr, descriptor, file, {});
}

} // namespace

TEST(DisplayOptionsTest, RawValueHoldsExactlyItsBits)
{
    DisplayOptions options(0x104);
    EXPECT_EQ(optionMembers(options), (std::vector{DisplayOptions::metrics, DisplayOptions::autoSize}));
    for (DisplayOptions::Member member : DisplayOptions::order)
        EXPECT_EQ(options.contains(member), member == DisplayOptions::metrics || member == DisplayOptions::autoSize)
            << member;
}

TEST(DisplayOptionsTest, IteratesInFixedOrderWhateverTheInsertionOrder)
{
    EXPECT_TRUE(optionMembers(DisplayOptions()).empty());

    DisplayOptions all;
    for (auto member : {DisplayOptions::grid, DisplayOptions::underline, DisplayOptions::autoSize,
                        DisplayOptions::outlined, DisplayOptions::fontSmoothing, DisplayOptions::metrics})
        all.insert(member);
    const std::vector<DisplayOptions::Member> expected{DisplayOptions::metrics, DisplayOptions::fontSmoothing,
                                                       DisplayOptions::outlined, DisplayOptions::autoSize,
                                                       DisplayOptions::underline, DisplayOptions::grid};
    EXPECT_EQ(optionMembers(all), expected);
    EXPECT_EQ(all.rawValue, 0x31E);

    // A bit that names no member is neither visited nor lost.
    DisplayOptions withStray(0x1 | DisplayOptions::outlined);
    EXPECT_EQ(optionMembers(withStray), std::vector{DisplayOptions::outlined});
    withStray.remove(DisplayOptions::outlined);
    EXPECT_EQ(withStray.rawValue, 0x1);
}

TEST(DisplayOptionsTest, SetOperations)
{
    DisplayOptions a{DisplayOptions::metrics, DisplayOptions::underline};
    DisplayOptions b{DisplayOptions::underline, DisplayOptions::grid};
    EXPECT_EQ((a | b), (DisplayOptions{DisplayOptions::metrics, DisplayOptions::underline, DisplayOptions::grid}));
    EXPECT_EQ((a & b), DisplayOptions{DisplayOptions::underline});
    a.remove(DisplayOptions::metrics);
    a.remove(DisplayOptions::autoSize);
    EXPECT_EQ(a, DisplayOptions{DisplayOptions::underline});
}

TEST(DisplayContentTest, InputTextForms)
{
    using Size = DisplayContent::Size;
    struct Case {
        DisplayContent content;
        std::string text;
        DisplayContent parsed; // the content the text reads back as
    };
    const std::vector<Case> cases{
        {DisplayContent::dynamic(Size::small), " dyns", DisplayContent::dynamic(Size::small)},
        {DisplayContent::dynamic(Size::medium), " dynm", DisplayContent::dynamic(Size::medium)},
        {DisplayContent::dynamic(Size::large), " dynl", DisplayContent::dynamic(Size::large)},
        {DisplayContent::text("dyns"), "dyns", DisplayContent::text("dyns")},
        {DisplayContent::text(" dyns "), " dyns ", DisplayContent::text(" dyns ")},
        {DisplayContent::text(""), "", DisplayContent::text("")},
        {DisplayContent::glyphs({1, 2, 3}), "[1, 2, 3]", DisplayContent::text("[1, 2, 3]")},
        {DisplayContent::glyphs({}), "[]", DisplayContent::text("[]")},
        {DisplayContent::glyph(65535), "65535", DisplayContent::text("65535")},
        {DisplayContent::character(U'\U0001F600'), "\xF0\x9F\x98\x80", DisplayContent::text("\xF0\x9F\x98\x80")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.content.inputText(), c.text);
        EXPECT_EQ(DisplayContent::fromInputText(c.text), c.parsed);
    }
}

TEST(DisplayContentTest, EqualityAndHashSeparateTheCases)
{
    // The same number in different cases is different content.
    const std::vector<DisplayContent> distinct{
        DisplayContent::text("A"),        DisplayContent::character(U'A'), DisplayContent::glyph(65),
        DisplayContent::glyphs({65}),     DisplayContent::glyphs({65, 0}), DisplayContent::dynamic(DisplayContent::Size::small),
        DisplayContent::dynamic(DisplayContent::Size::large),
    };
    std::hash<DisplayContent> hash;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        for (std::size_t j = 0; j < distinct.size(); ++j)
            EXPECT_EQ(distinct[i] == distinct[j], i == j) << i << " " << j;
        EXPECT_EQ(hash(distinct[i]), hash(DisplayContent(distinct[i]))) << i;
    }
    EXPECT_NE(hash(DisplayContent::glyph(65)), hash(DisplayContent::character(U'A')));
    EXPECT_NE(hash(DisplayContent::glyphs({1, 2})), hash(DisplayContent::glyphs({2, 1})));
}

TEST(DisplayContentTest, SampleLengthsAndThresholds)
{
    using Size = DisplayContent::Size;
    for (auto [size, length, threshold] : std::vector<std::tuple<Size, int, int>>{
             {Size::small, 2, 2}, {Size::medium, 6, 6}, {Size::large, 26, 10}}) {
        EXPECT_EQ(DisplayContent::length(size), length);
        EXPECT_EQ(DisplayContent::threshold(size), threshold);
    }
}

TEST(DisplayConfigTest, DefaultValue)
{
    DisplayConfig config;
    EXPECT_EQ(config.options.rawValue, 0);
    EXPECT_EQ(config.content, DisplayContent::text(""));
    EXPECT_EQ(config.features, DisplayFeatures::standard());
    EXPECT_TRUE(config.variations.empty());
    EXPECT_FALSE(config.palette);
    EXPECT_EQ(config.alignment, DisplayConfig::Alignment::center);
    EXPECT_EQ(config.pointSize, 30);
    EXPECT_EQ(config.tracking, 0);
    EXPECT_FALSE(config.compareItem);
    EXPECT_EQ(config.compareFit, DisplayConfig::CompareFit::automatic);
    EXPECT_EQ(config.theme, DisplayTheme{});
    EXPECT_EQ(config.theme.style, DisplayTheme::Style::day);
}

TEST(DisplayConfigTest, EqualityWeighsOnlyWhatChangesTheImage)
{
    const DisplayConfig base = [] {
        DisplayConfig config;
        config.compareItem = displayConfigItem("item-1", "/fonts/a.ttf");
        return config;
    }();
    struct Case {
        const char* change;
        std::function<void(DisplayConfig&)> apply;
        bool equal;
    };
    const std::vector<Case> cases{
        {"features", [](DisplayConfig& c) { c.features = DisplayFeatures(); }, true},
        {"variations", [](DisplayConfig& c) { c.setVariation({0x77676874, 700}); }, true},
        {"palette", [](DisplayConfig& c) { c.palette = DisplayPalette::preset(2); }, true},
        {"alignment", [](DisplayConfig& c) { c.alignment = DisplayConfig::Alignment::right; }, true},
        {"compare fit", [](DisplayConfig& c) { c.compareFit = DisplayConfig::CompareFit::none; }, true},
        {"compared descriptor",
         [](DisplayConfig& c) { c.compareItem = displayConfigItem("item-1", "/fonts/elsewhere.ttf"); }, true},
        {"options", [](DisplayConfig& c) { c.options.insert(DisplayOptions::metrics); }, false},
        {"content", [](DisplayConfig& c) { c.content = DisplayContent::dynamic(DisplayContent::Size::small); }, false},
        {"point size", [](DisplayConfig& c) { c.pointSize = 30.5; }, false},
        {"tracking", [](DisplayConfig& c) { c.tracking = 1; }, false},
        {"compared id", [](DisplayConfig& c) { c.compareItem = displayConfigItem("item-2", "/fonts/a.ttf"); }, false},
        {"no compared font", [](DisplayConfig& c) { c.compareItem.reset(); }, false},
        {"theme style", [](DisplayConfig& c) { c.theme.style = DisplayTheme::Style::night; }, false},
        {"theme background", [](DisplayConfig& c) { c.theme.background = SRGBColor{0, 0, 0, 1}; }, false},
        {"theme foreground", [](DisplayConfig& c) { c.theme.foreground = SRGBColor{1, 0, 0, 1}; }, false},
    };
    for (const Case& c : cases) {
        DisplayConfig changed = base;
        c.apply(changed);
        EXPECT_EQ(changed == base, c.equal) << c.change;
        EXPECT_EQ(base == changed, c.equal) << c.change;
    }
}

TEST(DisplayConfigTest, VariationsOfOneAxisHashAlikeButDiffer)
{
    DisplayVariation one{0x77676874, 1};
    DisplayVariation two{0x77676874, 2};
    EXPECT_EQ(std::hash<DisplayVariation>{}(one), std::hash<DisplayVariation>{}(two));
    EXPECT_NE(one, two);
    std::unordered_set<DisplayVariation> set{one, two};
    EXPECT_EQ(set.size(), 2u);

    DisplayConfig config;
    config.variations = set;
    config.setVariation({0x77676874, 3});
    EXPECT_EQ(config.variations, (std::unordered_set<DisplayVariation>{{0x77676874, 3}}));
}

TEST(DisplayConfigTest, AlignmentRawValues)
{
    for (auto alignment : DisplayConfig::allAlignments)
        EXPECT_EQ(DisplayConfig::alignmentFromRaw(DisplayConfig::rawValue(alignment)), alignment);
    EXPECT_EQ(DisplayConfig::rawValue(DisplayConfig::Alignment::left), "left");
    for (const char* raw : {"justified", "", "Center", "center "})
        EXPECT_FALSE(DisplayConfig::alignmentFromRaw(raw)) << raw;
}

class OverviewConfigTest : public ::testing::Test {
protected:
    std::shared_ptr<UserDefaults> defaults =
        glyphora::testing::scratchDefaults("overview-prefs");
    Preferences prefs{defaults};
};

TEST_F(OverviewConfigTest, DefaultsWhenNothingIsStored)
{
    DisplayConfig config = DisplayConfig::overview(prefs);
    EXPECT_EQ(config.options, DisplayOptions{DisplayOptions::autoSize});
    EXPECT_EQ(config.content, DisplayContent::dynamic(DisplayContent::Size::medium));
    EXPECT_EQ(config.alignment, DisplayConfig::Alignment::center);
    EXPECT_EQ(config.pointSize, 44);
    EXPECT_EQ(config.tracking, 0);
    EXPECT_FALSE(config.compareItem);
    EXPECT_EQ(config.compareFit, DisplayConfig::CompareFit::automatic);
}

TEST_F(OverviewConfigTest, ReadsStoredValues)
{
    prefs.set(0, Preferences::displayOptions());
    prefs.set(" dyns", Preferences::previewText());
    prefs.set("right", Preferences::previewAlignment());
    prefs.set(72, Preferences::previewSize());
    prefs.set(-20, Preferences::previewTracking());
    DisplayConfig config = DisplayConfig::overview(prefs);
    EXPECT_TRUE(config.options.empty());
    EXPECT_FALSE(config.options.contains(DisplayOptions::autoSize));
    EXPECT_EQ(config.content, DisplayContent::dynamic(DisplayContent::Size::small));
    EXPECT_EQ(config.alignment, DisplayConfig::Alignment::right);
    EXPECT_EQ(config.pointSize, 72);
    EXPECT_EQ(config.tracking, -20);

    prefs.set("justified", Preferences::previewAlignment());
    prefs.set("[1, 2]", Preferences::previewText());
    config = DisplayConfig::overview(prefs);
    EXPECT_EQ(config.alignment, DisplayConfig::Alignment::center);
    EXPECT_EQ(config.content, DisplayContent::text("[1, 2]"));
}

TEST_F(OverviewConfigTest, SizeStaysWithinTheSliderLimits)
{
    for (auto [stored, expected] : std::vector<std::pair<std::int64_t, double>>{{2, 8}, {8, 8}, {200, 200}, {5000, 200}}) {
        prefs.set(stored, Preferences::previewSize());
        EXPECT_EQ(DisplayConfig::overview(prefs).pointSize, expected) << stored;
    }
    prefs.set(20, Preferences::previewSizeMax());
    prefs.set(30, Preferences::previewSize());
    EXPECT_EQ(DisplayConfig::overview(prefs).pointSize, 20);
}
