#include "detail/FeaturePreviewModel.h"
#include "detail/FeatureRows.h"
#include "detail/ScriptDetector.h"
#include "detail/ScriptMenuModel.h"
#include "platform/facilities/fonts/FontFace.h"

#include "LogFileCapture.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;

namespace {

using Query = FeaturesDataSource::ScriptQuery;
using Sub = GSUB::ExpandedSubstitution;
using Slot = FeaturePreviewModel::Slot;
using SlotSequence = FeaturePreviewModel::SlotSequence;

DisplayFeature featureOf(std::string_view raw)
{
    return *DisplayFeature::fromRawValue(raw);
}

// ---- script names and the first query ---------------------------------------

TEST(ScriptDetectorNames, TagsNamedInEnglish)
{
    const ScriptDetector detector("en_US");
    const std::vector<std::pair<std::string, std::string>> scripts{
        {"DFLT", "Default"}, {"deva", "Devanagari"}, {"dev2", "Devanagari 2"}, {"cyrl", "Cyrillic"},
        {"latn", "Latin"},   {"qqqq", "qqqq"},
    };
    for (const auto& [tag, name] : scripts)
        EXPECT_EQ(detector.scriptName(tag), name) << tag;
    const std::vector<std::pair<std::string, std::string>> languages{
        {"DFLT", "Default"}, {"TRK ", "Turkish"}, {"QQQ ", "QQQ "}};
    for (const auto& [tag, name] : languages)
        EXPECT_EQ(detector.languageName(tag), name) << tag;
}

TEST(ScriptDetectorQueries, ContentScriptThenDefaultThenLocaleThenFirst)
{
    const ScriptDetector::ScriptCode cyrillic("Cyrl"), latin("Latn");
    struct Case {
        const char* name;
        std::vector<Query> queries;
        std::optional<ScriptDetector::ScriptCode> content;
        std::optional<ScriptDetector::ScriptCode> locale;
        std::optional<Query> expected;
    };
    const std::vector<Case> cases{
        {"content script, its default language", {{"cyrl", "SRB "}, {"cyrl", "DFLT"}, {"latn", "DFLT"}}, cyrillic,
         latin, Query{"cyrl", "DFLT"}},
        {"content script without default", {{"latn", "DFLT"}, {"cyrl", "SRB "}}, cyrillic, latin,
         Query{"cyrl", "SRB "}},
        {"DFLT before the locale", {{"latn", "TRK "}, {"latn", "DFLT"}, {"DFLT", "DFLT"}}, std::nullopt, latin,
         Query{"DFLT", "DFLT"}},
        {"the locale's script", {{"grek", "DFLT"}, {"latn", "TRK "}}, std::nullopt, latin, Query{"latn", "TRK "}},
        {"nothing matches: the first", {{"grek", "DFLT"}, {"armn", "DFLT"}}, cyrillic, latin, Query{"grek", "DFLT"}},
        {"no queries", {}, cyrillic, latin, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptDetector::preferredQuery(c.queries, c.content, c.locale), c.expected) << c.name;
}

TEST(ScriptDetectorQueries, ScriptOfContentSkipsCommonCharacters)
{
    EXPECT_EQ(ScriptDetector::scriptCode(DisplayContent::text("123 Привет")), ScriptDetector::ScriptCode("Cyrl"));
    EXPECT_EQ(ScriptDetector::scriptCode(DisplayContent::text("123 !")), std::nullopt);
    EXPECT_EQ(ScriptDetector::scriptCode(DisplayContent::character(U'\u05D0')), ScriptDetector::ScriptCode("Hebr"));
    EXPECT_EQ(ScriptDetector::scriptCode(DisplayContent::dynamic(DisplayContent::Size::medium)), std::nullopt);
    EXPECT_EQ(ScriptDetector("en_US").localeScriptCode(), ScriptDetector::ScriptCode("Latn"));
    EXPECT_EQ(ScriptDetector::scriptTag(ScriptDetector::ScriptCode("Cyrl")), OpenType::ScriptTag("cyrl"));
}

// ---- the script menu ----------------------------------------------------------

TEST(ScriptMenu, DefaultFirstThenScriptsByNameWithTheirLanguages)
{
    const ScriptDetector detector("en_US");
    const auto items =
        ScriptMenuModel::items({{"latn", "DFLT"}, {"latn", "TRK "}, {"DFLT", "DFLT"}, {"cyrl", "DFLT"}}, detector);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, "Default");
    EXPECT_EQ(items[0].secondary, "");
    EXPECT_EQ(items[1].title, "Cyrillic");
    EXPECT_EQ(items[1].secondary, "cyrl");
    EXPECT_EQ(items[2].title, "Latin");
    ASSERT_EQ(items[2].languages.size(), 2u);
    EXPECT_EQ(items[2].languages[0].title, "Default");
    EXPECT_EQ(items[2].languages[1].title, "Turkish");
    EXPECT_EQ(items[2].languages[1].secondary, "TRK ");
    EXPECT_EQ(items[2].languages[1].query, (Query{"latn", "TRK "}));

    const auto fallback = ScriptMenuModel::items({}, detector);
    ASSERT_EQ(fallback.size(), 1u);
    ASSERT_EQ(fallback[0].languages.size(), 1u);
    EXPECT_EQ(fallback[0].languages[0].query, Query::defaultQuery());

    EXPECT_EQ(ScriptMenuModel::buttonTitle({"latn", "TRK "}, detector), "Latin \u2013 Turkish");
    EXPECT_EQ(ScriptMenuModel::buttonTitle({"latn", "DFLT"}, detector), "Latin");
    EXPECT_EQ(ScriptMenuModel::buttonTitle({"DFLT", "DFLT"}, detector), "Default");
}

// ---- the preview's samples and menus -------------------------------------------

TEST(FeaturePreviewSamples, OneSamplePerDistinctOutputInFirstAppearanceOrder)
{
    const std::vector<Sub> substitutions{
        {{1}, {10}, {}, {}}, {{2}, {20}, {}, {}}, {{3}, {10}, {}, {}}, {{4}, {30}, {}, {}}, {{5}, {}, {}, {}}};
    const auto groups = FeaturePreviewModel::groupByOutput(substitutions, 100, featureOf("salt"));
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0], (FeaturePreviewModel::SampleGroup{substitutions[0], substitutions[2]}));
    EXPECT_EQ(FeaturePreviewModel::cellGlyphs(groups[1]), (std::vector<std::uint16_t>{20}));
    EXPECT_EQ(FeaturePreviewModel::cellGlyphs(groups[3]), (std::vector<std::uint16_t>{0})) << "empty output";
    EXPECT_EQ(FeaturePreviewModel::inputSequences(groups[0]), (std::vector<SlotSequence>{{1}, {3}}));
}

TEST(FeaturePreviewSamples, ShowsAtMostTheLimitAndWarnsAboutTheRest)
{
    glyphora::testing::LogCapture log;
    std::vector<Sub> substitutions;
    for (std::uint16_t glyph = 0; glyph < 12; ++glyph)
        substitutions.push_back({{glyph}, {static_cast<std::uint16_t>(100 + glyph % 6)}, {}, {}});
    substitutions.push_back({{99}, {200}, {}, {}});
    const auto groups = FeaturePreviewModel::groupByOutput(substitutions, 5, featureOf("ss01"));
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].size(), 2u) << "outputs already shown still gather their inputs";
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("more samples than shown") != std::string::npos && line.find("ss01") != std::string::npos;
    }));
    EXPECT_EQ(FeaturePreviewModel::maximumSamples, 10000u);
}

TEST(FeaturePreviewSamples, ContextSequencesReadLeftToRightAndStopAtTheCombinationLimit)
{
    // Three backtrack positions of five glyphs; position 0 is nearest the
    // input, so the leftmost slot of a sequence comes from position 2.
    GSUB::GlyphSets backtrack{GSUB::Glyphs{1, 2, 3, 4, 5}, GSUB::Glyphs{11, 12, 13, 14, 15},
                              GSUB::Glyphs{21, 22, 23, 24, 25}};
    const FeaturePreviewModel::SampleGroup group{{{7}, {8}, backtrack, {std::nullopt, GSUB::Glyphs{30}}}};
    const auto before = FeaturePreviewModel::contextSequences(group, true);
    ASSERT_EQ(before.size(), 100u);
    EXPECT_EQ(before.front(), (SlotSequence{21, 11, 1}));
    EXPECT_EQ(before.back(), (SlotSequence{24, 15, 5}));
    EXPECT_TRUE(std::none_of(before.begin(), before.end(), [](const SlotSequence& s) { return s[0] == Slot(25); }));

    EXPECT_EQ(FeaturePreviewModel::contextSequences(group, false), (std::vector<SlotSequence>{{std::nullopt, 30}}));

    const FeaturePreviewModel::SampleGroup noGlyph{{{7}, {8}, {GSUB::Glyphs{}}, {}}};
    EXPECT_TRUE(FeaturePreviewModel::contextSequences(noGlyph, true).empty());
    const FeaturePreviewModel::SampleGroup twice{{{7}, {8}, {GSUB::Glyphs{1}}, {}}, {{9}, {8}, {GSUB::Glyphs{1}}, {}}};
    EXPECT_EQ(FeaturePreviewModel::contextSequences(twice, true), (std::vector<SlotSequence>{{1}}));
}

TEST(FeaturePreviewSamples, ConfigurationsKeepThirtyPointsAndScaleOnlyWithAutoSize)
{
    DisplayConfig pane;
    pane.pointSize = 96;
    pane.tracking = 20;
    pane.alignment = DisplayConfig::Alignment::right;
    const DisplayConfig preview = FeaturePreviewModel::previewConfig(pane, featureOf("ss02"));
    EXPECT_EQ(preview.pointSize, 30);
    EXPECT_EQ(preview.tracking, 0);
    EXPECT_EQ(preview.alignment, DisplayConfig::Alignment::left);
    EXPECT_TRUE(preview.features.enabledFeatures.contains(featureOf("ss02")));

    EXPECT_EQ(FeaturePreviewModel::cellConfig(preview, 0.5).pointSize, 30);
    DisplayConfig autoSized = preview;
    autoSized.options = DisplayOptions{DisplayOptions::autoSize};
    const DisplayConfig cell = FeaturePreviewModel::cellConfig(autoSized, 0.5);
    EXPECT_EQ(cell.pointSize, 15);
    EXPECT_EQ(cell.alignment, DisplayConfig::Alignment::center);
}

TEST(FeaturePreviewMenus, LabelsCopyTextAndRequiredFeaturesOverAFixtureFace)
{
    auto face = std::make_shared<const FontFace>(glyphora::testing::fixture("fonts/GlyphoraTest-Regular.ttf"));
    auto source = std::make_shared<const FeaturesDataSource>(face);
    FeaturePreviewModel model(source, featureOf("liga"), Query::defaultQuery());
    model.loadSamples();
    ASSERT_FALSE(model.samples().empty());

    const auto menu = model.contextMenu(0);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->copy.sample);
    EXPECT_EQ(menu->copy.requiredFeatures.front(), featureOf("liga"));
    EXPECT_EQ(menu->inputs.size(), 1u);
    EXPECT_FALSE(model.contextMenu(model.samples().size()));

    const GSUB::GlyphID firstInput = model.samples()[0][0].input[0];
    const std::string label = model.glyphLabel(firstInput);
    EXPECT_EQ(label, source->characters(firstInput).front() + "   (" + source->glyphNames()[firstInput] + ", "
                         + std::to_string(firstInput) + ")");
    EXPECT_EQ(model.glyphLabel(std::nullopt), "Any Glyph");
    EXPECT_EQ(model.glyphLabel(GSUB::GlyphID(4000)), "\uFFFD   (Unnamed, 4000)");

    // A glyph no character reaches: nothing to copy.
    const auto unknown = model.copyItems({{}, {U'f', FeaturePreviewModel::fallbackChar}, {}, {}});
    EXPECT_FALSE(unknown.sample);
    const auto known = model.copyItems({{U'x'}, {U'f', U'i'}, {}, {featureOf("liga"), featureOf("calt")}});
    EXPECT_EQ(known.sample, "xfi");
    EXPECT_EQ(known.requiredFeatures, (std::vector<DisplayFeature>{featureOf("liga"), featureOf("calt")}));

    FeaturePreviewModel elsewhere(source, featureOf("liga"), {"cyrl", "DFLT"});
    elsewhere.loadSamples();
    EXPECT_TRUE(elsewhere.samples().empty());
}

// ---- rows, CSS and the feature choice --------------------------------------------

TEST(FeatureRowTexts, TitlesTagsAndCss)
{
    FeaturesDataSource::NameMap names{{featureOf("ss03"), "Round Dots"}};
    struct Case {
        const char* raw;
        std::string title;
        std::string css;
        bool alternate;
    };
    const std::vector<Case> cases{
        {"liga", OTFeature(OTFeature::liga).localizedName(), R"(font-feature-settings: "liga" on;)", false},
        {"ss03", "Round Dots", R"(font-feature-settings: "ss03" on;)", false},
        {"cv12", OTFeature::Ranged::cv(12).localizedName(), R"(font-feature-settings: "cv12" on;)", false},
        {"zzzz", "zzzz", R"(font-feature-settings: "zzzz" on;)", false},
        {"1 2", AATFeature::displayName(1, 2), R"(font-feature-settings: "1 2" on;)", false},
        {"ccmp", OTFeature(OTFeature::ccmp).localizedName(), R"(font-feature-settings: "ccmp" on;)", true},
        {"vert", OTFeature(OTFeature::vert).localizedName(), R"(font-feature-settings: "vert" on;)", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FeatureRows::title(featureOf(c.raw), names), c.title) << c.raw;
        EXPECT_EQ(FeatureRows::cssText(featureOf(c.raw)), c.css) << c.raw;
        EXPECT_EQ(FeatureRows::isAlternate(featureOf(c.raw)), c.alternate) << c.raw;
    }
    EXPECT_TRUE(FeatureRows::isOn(featureOf("ccmp"), DisplayFeatures{}));
    EXPECT_FALSE(FeatureRows::isOn(featureOf("vert"), DisplayFeatures{}));
}

TEST(FeatureChoiceChanges, HoverSendsTheOppositeWithoutCommittingAndClickCommits)
{
    FeatureChoice choice(DisplayFeatures{});
    choice.takeDefaults(DisplayFeatures::defaultOnFeatures());
    std::vector<DisplayFeatures> sent;
    choice.onChangedFeatures = [&](const DisplayFeatures& features) { sent.push_back(features); };
    const DisplayFeature liga = featureOf("liga");
    ASSERT_TRUE(choice.state().enabledFeatures.contains(liga));

    choice.hover(liga, true, true);
    choice.hover(liga, true, false);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sent[0].enabledFeatures.contains(liga));
    EXPECT_TRUE(sent[1].enabledFeatures.contains(liga));
    EXPECT_TRUE(choice.state().enabledFeatures.contains(liga)) << "hover never commits";

    choice.setFeature(liga, false, false);
    EXPECT_FALSE(choice.state().enabledFeatures.contains(liga));
    EXPECT_EQ(sent.back(), choice.state());

    // Enabling a character variant drops the other; stylistic sets stack.
    choice.setFeature(featureOf("cv01"), true, false);
    choice.setFeature(featureOf("cv02"), true, false);
    choice.setFeature(featureOf("ss01"), true, false);
    choice.setFeature(featureOf("ss02"), true, false);
    EXPECT_FALSE(choice.state().enabledFeatures.contains(featureOf("cv01")));
    for (const char* raw : {"cv02", "ss01", "ss02"})
        EXPECT_TRUE(choice.state().enabledFeatures.contains(featureOf(raw))) << raw;

    // Features from outside add to what is on; one that leaves them (a
    // reset elsewhere) goes off here too, and what they never held stays.
    DisplayFeatures outside;
    outside.enabledFeatures = {featureOf("smcp"), featureOf("onum")};
    choice.takeOver(outside);
    EXPECT_TRUE(choice.state().enabledFeatures.contains(featureOf("smcp")));
    EXPECT_TRUE(choice.state().enabledFeatures.contains(featureOf("onum")));
    EXPECT_TRUE(choice.state().enabledFeatures.contains(featureOf("ss01")));
    outside.enabledFeatures = {featureOf("smcp")};
    choice.takeOver(outside);
    EXPECT_FALSE(choice.state().enabledFeatures.contains(featureOf("onum")));
    EXPECT_TRUE(choice.state().enabledFeatures.contains(featureOf("smcp")));
    EXPECT_TRUE(choice.state().enabledFeatures.contains(featureOf("ss01")));

    // A committed switch is told as one switch, after the change; a
    // transient one only sent.
    std::vector<std::pair<DisplayFeature, bool>> committedSwitches;
    choice.onCommittedFeature = [&](const DisplayFeature& feature, bool enabled) {
        committedSwitches.emplace_back(feature, enabled);
        EXPECT_EQ(sent.back(), choice.state()) << "the change was sent first";
    };
    const DisplayFeatures committed = choice.state();
    choice.setFeature(featureOf("onum"), true, true);
    EXPECT_EQ(choice.state(), committed) << "a transient change is only sent";
    EXPECT_TRUE(sent.back().enabledFeatures.contains(featureOf("onum")));
    EXPECT_TRUE(committedSwitches.empty());
    choice.setFeature(featureOf("smcp"), false, false);
    ASSERT_EQ(committedSwitches.size(), 1u);
    EXPECT_EQ(committedSwitches.front().first, featureOf("smcp"));
    EXPECT_FALSE(committedSwitches.front().second);
}

} // namespace
