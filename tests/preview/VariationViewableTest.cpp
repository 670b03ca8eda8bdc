// The rows of the variations panel: titles, value labels, what a slider value
// does to a preview's settings, the named positions of an axis, and the CSS
// of the copy commands.

#include "preview/VariationViewable.h"

#include "foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace glyphora;
using Combined = FontVariation::CombinedInstance;

namespace glyphora {
void PrintTo(const Combined& instance, std::ostream* out)
{
    *out << "{'" << instance.name << "' " << instance.value << " [";
    for (const std::string& name : instance.instances)
        *out << "'" << name << "' ";
    *out << "]}";
}
void PrintTo(const DisplayVariation& variation, std::ostream* out)
{
    *out << "{" << stringFromFourCharCode(static_cast<std::uint32_t>(variation.id)).value_or("?") << " "
         << variation.value << "}";
}
} // namespace glyphora

namespace {

constexpr std::int64_t wght = fourCharCode("wght");
constexpr std::int64_t wdth = fourCharCode("wdth");
constexpr std::int64_t opsz = fourCharCode("opsz");

FontVarAxis axis(std::int64_t id, double min, double max, double defaultValue = 0, std::string name = {})
{
    return FontVarAxis{id, std::move(name), min, max, defaultValue, false};
}

std::shared_ptr<VariationViewable> row(FontVarAxis axis, std::vector<FontVarInstance> instances = {})
{
    return VariationViewable::make(FontVariation{axis, FontVarInstance{}, std::move(instances)});
}

FontPalette palettes(std::vector<std::optional<std::string>> names, std::size_t entries = 2)
{
    FontPalette palette;
    palette.colors.assign(entries, std::nullopt);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double level = names.size() > 1 ? double(i) / double(names.size() - 1) : 0;
        palette.presets.push_back(
            FontPalette::Preset{names[i], std::nullopt, std::vector<SRGBColor>(entries, SRGBColor{level, level, level, 1})});
    }
    return palette;
}

TEST(VariationViewableAxis, TitlesRangesAndFlags)
{
    struct Case {
        const char* what;
        FontVarAxis axis;
        std::string title;
        std::optional<std::string> subtitle;
    };
    const std::vector<Case> cases = {
        {"registered axis, the font's own name below", axis(wght, 100, 900, 400, "Boldness"), "Weight", "Boldness"},
        {"font name equal to the tag", axis(wght, 100, 900, 400, "wght"), "Weight", std::nullopt},
        {"no font name", axis(wght, 100, 900), "Weight", std::nullopt},
        {"known parametric axis", axis(fourCharCode("YTUC"), 500, 800, 700, "Caps"), "Uppercase Height", "Caps"},
        {"unknown axis", axis(fourCharCode("ZZZZ"), 0, 1, 0, "Zesty"), "Zesty", "Zesty"},
        {"unknown, unnamed", axis(fourCharCode("ZZZZ"), 0, 1), "", std::nullopt},
        {"an id without tag text", axis(std::int64_t(1) << 40, 0, 1, 0, "Odd"), "Odd", "Odd"},
    };
    for (const Case& c : cases) {
        const auto viewable = row(c.axis);
        EXPECT_EQ(viewable->title(), c.title) << c.what;
        EXPECT_EQ(viewable->subtitle(), c.subtitle) << c.what;
        EXPECT_EQ(viewable->minValue(), c.axis.min) << c.what;
        EXPECT_EQ(viewable->maxValue(), c.axis.max) << c.what;
        EXPECT_EQ(viewable->previewCount(), 5) << c.what;
        EXPECT_FALSE(viewable->isHidden()) << c.what;
    }
    FontVarAxis hidden = axis(wdth, 50, 200);
    hidden.isHidden = true;
    EXPECT_TRUE(row(hidden)->isHidden());
}

TEST(VariationViewableAxis, ValueTextHasTheDecimalsTheRangeNeeds)
{
    struct Case {
        double min, max, value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, 1, 0.5, "0.50"},
        {0, 1, 0.125, "0.13"},  // halves away from zero
        {-1, 0, -0.125, "-0.13"},
        {-1, 0, -0.001, "0.00"},  // no "-0.00"
        {0, 9.99, 3, "3.00"},
        {0, 10, 3, "3.0"},  // a range of 10 takes one decimal
        {100, 200, 150.25, "150.3"},
        {200, 100, 150.25, "150.3"},  // the range is a distance
        {0, 198.9, 12.34, "12.3"},
        {0, 199, 12.5, "13"},
        {100, 900, 456.5, "457"},
        {100, 900, 456.49, "456"},
        {-1000, 1000, -0.4, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(row(axis(wght, c.min, c.max))->valueText(c.value), c.text) << c.min << ".." << c.max << " " << c.value;
}

TEST(VariationViewableAxis, ConfigureSetsTheAxisAndItsSampleText)
{
    struct Case {
        const char* tag;
        std::string sample;
    };
    const std::vector<Case> cases = {
        {"YTUC", "A"}, {"YTLC", "b"}, {"YTAS", "b"}, {"YTDE", "g"}, {"CRSV", "g"}, {"YTFI", "5"},
        {"MONO", "W"}, {"SHRP", "S"}, {"SPAC", "ll"}, {"WONK", "h"}, {"XOPQ", "A"}, {"wght", "A"},
        {"ytlc", "A"},  // suffixes are compared exactly
    };
    for (const Case& c : cases) {
        DisplayConfig config;
        row(axis(fourCharCode(c.tag), 0, 1000))->configure(config, 300);
        EXPECT_EQ(config.content, DisplayContent::text(c.sample)) << c.tag;
        EXPECT_EQ(config.variations, (std::unordered_set<DisplayVariation>{{fourCharCode(c.tag), 300}})) << c.tag;
    }
    DisplayConfig config;
    row(axis(std::int64_t(1) << 40, 0, 1))->configure(config, 1);
    EXPECT_EQ(config.content, DisplayContent::text("A"));
}

TEST(VariationViewableAxis, ANewValueReplacesTheAxisSetting)
{
    // A hover preview after a chosen value must carry one value per axis,
    // not both: the set hashes by axis but tells values apart.
    const auto weight = row(axis(wght, 100, 900, 400));
    const auto width = row(axis(wdth, 50, 200, 100));
    DisplayConfig config;
    weight->configure(config, 700);
    width->configure(config, 75);
    weight->configure(config, 300);
    weight->configure(config, 300);
    EXPECT_EQ(config.variations, (std::unordered_set<DisplayVariation>{{wght, 300}, {wdth, 75}}));

    // Settings still compare by value, so a preview sees that it changed.
    DisplayConfig other = config;
    weight->configure(other, 301);
    EXPECT_NE(other.variations, config.variations);
    EXPECT_EQ(std::hash<DisplayVariation>{}({wght, 1}), std::hash<DisplayVariation>{}({wght, 2}));
    EXPECT_NE((DisplayVariation{wght, 1}), (DisplayVariation{wght, 2}));
}

TEST(VariationViewableAxis, InstancesSharingAValueAreCombined)
{
    struct Case {
        const char* what;
        FontVarAxis axis;
        std::vector<FontVarInstance> instances;
        std::vector<Combined> combined;
    };
    const std::vector<Case> cases = {
        {"shared word, one name is just that word", axis(wght, 100, 900, 400),
         {{"Bold", {{wght, 700}}}, {"Bold Italic", {{wght, 700}}}}, {{"Bold", 700, {"Bold", "Bold Italic"}}}},
        {"shared word, no name is just it", axis(wght, 100, 900, 400),
         {{"Light Condensed", {{wght, 300}}}, {"Light Italic", {{wght, 300}}}},
         {{"Light*", 300, {"Light Condensed", "Light Italic"}}}},
        {"words compared without case, split at - and _", axis(wght, 100, 900, 400),
         {{"Semi-Bold", {{wght, 600}}}, {"semi_bold narrow", {{wght, 600}}}},
         {{"Semi Bold*", 600, {"Semi-Bold", "semi_bold narrow"}}}},
        {"a name that is the shared words in another case", axis(wght, 100, 900, 400),
         {{"BOLD", {{wght, 700}}}, {"bold italic", {{wght, 700}}}}, {{"BOLD", 700, {"BOLD", "bold italic"}}}},
        {"nothing shared: the first name in order, starred", axis(wght, 100, 900, 400),
         {{"Heavy", {{wght, 900}}}, {"Black", {{wght, 900}}}}, {{"Black*", 900, {"Heavy", "Black"}}}},
        {"nothing shared at weight 400", axis(wght, 100, 900, 400),
         {{"Book", {{wght, 400}}}, {"Roman", {{wght, 400}}}}, {{"Regular", 400, {"Book", "Roman"}}}},
        {"400 on another axis", axis(wdth, 100, 900, 400),
         {{"Book", {{wdth, 400}}}, {"Roman", {{wdth, 400}}}}, {{"Book*", 400, {"Book", "Roman"}}}},
        {"one of them Regular", axis(wdth, 50, 200, 100),
         {{"Text", {{wdth, 100}}}, {"Regular", {{wdth, 100}}}}, {{"Regular", 100, {"Text", "Regular"}}}},
        {"no value on the axis: its default; sorted by value", axis(wght, 100, 900, 400),
         {{"Black", {{wght, 900}}}, {"Plain", {{wdth, 75}}}, {"Thin", {{wght, 100}}}},
         {{"Thin", 100, {"Thin"}}, {"Plain", 400, {"Plain"}}, {"Black", 900, {"Black"}}}},
        {"no instances", axis(wght, 100, 900, 400), {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(row(c.axis, c.instances)->instances(), c.combined) << c.what;
}

TEST(VariationViewableAxis, OpticalSizeFollowsTheFontSize)
{
    const auto opticalSize = row(axis(opsz, 8, 144, 12), {{"Caption", {{opsz, 8}}}, {"Display", {{opsz, 144}}}});
    EXPECT_TRUE(opticalSize->instances().empty());
    EXPECT_EQ(opticalSize->automaticInstanceName(), "Based on Font Size");
    EXPECT_EQ(row(axis(wght, 100, 900))->automaticInstanceName(), std::nullopt);
}

TEST(VariationViewableAxis, CSS)
{
    const auto weight = row(axis(wght, 100, 900, 400));
    EXPECT_EQ(weight->css("700", "Acme"),
              (VariationViewable::CSS{"wght 700", "font-variation-settings: 'wght' 700;"}));
    EXPECT_EQ(row(axis(std::int64_t(1) << 40, 0, 1))->css("1", "Acme"), VariationViewable::CSS{});
    EXPECT_EQ(row(axis(0x77676880, 0, 1))->css("1", "Acme"), VariationViewable::CSS{});

    std::map<std::string, std::string> properties;
    weight->addCSS(properties, "700", "Acme");
    row(axis(wdth, 50, 200, 100))->addCSS(properties, "100", "Acme");
    row(axis(0x77676880, 0, 1))->addCSS(properties, "0.50", "Acme");
    EXPECT_EQ(VariationViewable::copyAllText(properties),
              "font-variation-settings: 'wght' 700, 'wdth' 100, '\?\?\?\?' 0.50;");
}

TEST(VariationViewablePalette, RangeLabelsAndPreviews)
{
    const auto three = VariationViewable::make(palettes({"Day", std::nullopt, "Night"}));
    EXPECT_EQ(three->title(), "Color");
    EXPECT_EQ(three->subtitle(), std::nullopt);
    EXPECT_FALSE(three->isHidden());
    EXPECT_EQ(three->minValue(), 0);
    EXPECT_EQ(three->maxValue(), 2);
    EXPECT_EQ(three->previewCount(), 3);
    EXPECT_EQ(three->automaticInstanceName(), std::nullopt);
    EXPECT_EQ(three->instances(), (std::vector<Combined>{{"Day", 0, {}}, {"Palette", 1, {}}, {"Night", 2, {}}}));

    EXPECT_EQ(VariationViewable::make(palettes(std::vector<std::optional<std::string>>(20)))->previewCount(), 16);
    EXPECT_EQ(VariationViewable::make(palettes({}))->previewCount(), 0);

    struct Case {
        double value;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{{1, "1"}, {1.5, "2"}, {2.5, "3"}, {1.49, "1"}, {-0.2, "0"}})
        EXPECT_EQ(three->valueText(c.value), c.text) << c.value;
}

TEST(VariationViewablePalette, WholeValuesChooseAPaletteOthersMixTwo)
{
    const auto three = VariationViewable::make(palettes({"Day", "Dusk", "Night"}));
    struct Case {
        double value;
        DisplayPalette palette;
    };
    const std::vector<Case> cases = {
        {0, DisplayPalette::preset(0)},
        {1, DisplayPalette::preset(1)},
        {2, DisplayPalette::preset(2)},
        // Presets 1 and 2 are grey 0.5 and white: half and half.
        {1.5, DisplayPalette::colors({SRGBColor{0.75, 0.75, 0.75, 1}, SRGBColor{0.75, 0.75, 0.75, 1}})},
        {0.25, DisplayPalette::colors({SRGBColor{0.125, 0.125, 0.125, 1}, SRGBColor{0.125, 0.125, 0.125, 1}})},
        // Outside the palettes: nothing to mix, and no crash.
        {-0.5, DisplayPalette::colors({})},
        {std::numeric_limits<double>::quiet_NaN(), DisplayPalette::colors({})},
    };
    for (const Case& c : cases) {
        DisplayConfig config;
        three->configure(config, c.value);
        EXPECT_EQ(config.palette, c.palette) << c.value;
        EXPECT_EQ(config.content, DisplayContent::text("")) << c.value;
        EXPECT_TRUE(config.variations.empty()) << c.value;
    }
}

TEST(VariationViewablePalette, CSS)
{
    const auto viewable = VariationViewable::make(palettes({"Day", "Dusk", "Night"}));
    EXPECT_EQ(viewable->css("2", "Acme"),
              (VariationViewable::CSS{"2",
                                      "@font-palette-values --2 {\n"
                                      "  font-family: \"Acme\";\n"
                                      "  base-palette: 2;\n"
                                      "}\n"
                                      "\n"
                                      "font-palette: --2;"}));

    std::map<std::string, std::string> properties;
    viewable->addCSS(properties, "0", "Old");
    viewable->addCSS(properties, "1", "Acme");  // replaces, not appends
    row(axis(wght, 100, 900))->addCSS(properties, "700", "Acme");
    EXPECT_EQ(VariationViewable::copyAllText(properties),
              "@font-palette-values  --1 {\n"
              "  font-family: \"Acme\";\n"
              "  base-palette: 1;\n"
              "}\n"
              "\n"
              "font-palette: --1;\n"
              "font-variation-settings: 'wght' 700;");
    EXPECT_EQ(VariationViewable::copyAllText({}), "");
}

} // namespace
