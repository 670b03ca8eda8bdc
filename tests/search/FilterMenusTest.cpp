#include "FilterTestSupport.h"
#include "foundation/Preferences.h"
#include "search/FilterMenus.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace glyphora;

namespace {

// Names from a fixed table, so that titles and their order are known.
class TableLocalizer final : public LanguageLocalizer {
public:
    TableLocalizer() : LanguageLocalizer("en") {}
    std::optional<std::string> localizedName(const std::string& code) const override
    {
        static const std::map<std::string, std::string> names{
            {"de", "German"}, {"en", "English"}, {"fr", "French"}, {"nl", "Dutch"}, {"cs", "Czech"}};
        const auto found = names.find(code);
        return found == names.end() ? std::nullopt : std::optional(found->second);
    }
};

class FilterMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        filtertest::resetFilterPreferences();
        state.delegate = &delegate;
    }
    void TearDown() override { Preferences::resetSharedForTesting(); }

    filtertest::CountingDelegate delegate;
    FilterState state;
    TableLocalizer localizer;
};

// The data of the rows, with "-" for separators.
std::vector<std::string> menuData(const FilterMenu& menu)
{
    std::vector<std::string> data;
    for (const auto& row : menu)
        data.push_back(row.item.isSeparator() ? "-" : row.item.data);
    return data;
}

using Strings = std::vector<std::string>;

} // namespace

TEST_F(FilterMenusTest, LanguageSectionsListAChosenPreferredLanguageOnceInTheFirst)
{
    state.toggleLanguage(FontLanguage("de"));
    state.toggleLanguage(FontLanguage("nl"));
    state.toggleLanguage(FontLanguage("nl")); // recent, no longer chosen
    const auto menu = filtermenus::languagesMenu(state, std::nullopt, false, Strings{"fr", "de", "zz", "en"},
                                                 {"de", "en", "de"}, localizer);
    // Preview item, separator; Dutch, English, German; separator; stored ones by title, "zz" by its code.
    EXPECT_EQ(menuData(menu), (Strings{"", "-", "nl", "en", "de", "-", "en", "fr", "de", "zz"}));
    std::vector<std::string> titles;
    for (const auto& row : menu)
        titles.push_back(row.item.title);
    EXPECT_EQ(titles[2], "Dutch");
    EXPECT_EQ(titles[9], "zz");
    for (std::size_t i : {4u, 8u}) {
        EXPECT_EQ(menu[i].item.checked, std::optional(true)) << i;
        EXPECT_EQ(menu[i].toolTip, "Hide fonts that don't support German");
    }
    for (std::size_t i : {2u, 3u, 6u, 7u, 9u})
        EXPECT_EQ(menu[i].item.checked, std::optional(false)) << i;
    EXPECT_EQ(menu[6].choice, (FilterChoice{FilterChoice::Language{"en"}}));
}

TEST_F(FilterMenusTest, UnreadableLibraryLeavesOnlyThePreviewItem)
{
    state.toggleLanguage(FontLanguage("de"));
    const auto menu = filtermenus::languagesMenu(state, std::nullopt, true, std::nullopt, {"en"}, localizer);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].choice, (FilterChoice{FilterChoice::MissingGlyphs{}}));
    EXPECT_EQ(menu[0].item.checked, std::optional(true));
    EXPECT_TRUE(menu[1].item.isSeparator());
}

TEST(FilterMenusPreview, PreviewItemEnabledOnlyForNonEmptyText)
{
    struct Case {
        const char* name;
        std::optional<DisplayContent> preview;
        bool enabled;
        std::string secondary;
    };
    const Case cases[] = {
        {"no preview", std::nullopt, false, ""},
        {"empty text", DisplayContent::text(""), false, ""},
        {"ten characters", DisplayContent::text("abcdefghij"), true, "abcdefghij"},
        {"twelve characters", DisplayContent::text("abcdefghijkl"), true, "abcdefghij\u2026"},
        {"eleven with accents", DisplayContent::text("e\u0301bcdefghijk"), true, "e\u0301bcdefghij\u2026"},
        {"dynamic sample", DisplayContent::dynamic(DisplayContent::Size::medium), false, ""},
        {"glyph list", DisplayContent::glyphs({1, 2}), false, ""},
        {"one character", DisplayContent::character(U'A'), false, ""},
        {"one glyph", DisplayContent::glyph(3), false, ""},
    };
    for (const auto& c : cases) {
        const auto item = filtermenus::missingGlyphsItem(c.preview, false);
        EXPECT_EQ(item.item.enabled, c.enabled) << c.name;
        EXPECT_EQ(item.item.secondary, c.secondary) << c.name;
        EXPECT_EQ(item.item.title, "Preview Text") << c.name;
    }
}

TEST_F(FilterMenusTest, AdvancedEntriesArePlainWithMixedAlternateUntilExcluded)
{
    auto menu = filtermenus::advancedMenu(state, {"name", "notes"});
    EXPECT_EQ(menuData(menu),
              (Strings{"layoutFeatures", "!layoutFeatures", "-", "AppleAdvancedTypography", "!AppleAdvancedTypography",
                       "OpenType", "!OpenType", "-", "CompactFontFormat", "!CompactFontFormat", "TrueType",
                       "!TrueType", "-", "Type1", "!Type1", "Woff", "!Woff", "Woff2", "!Woff2", "-", "", ""}));
    EXPECT_FALSE(menu[0].mixed);
    EXPECT_FALSE(menu[0].alternate);
    EXPECT_EQ(menu[0].item.checked, std::optional(false));
    EXPECT_TRUE(menu[1].mixed);
    EXPECT_TRUE(menu[1].alternate);
    EXPECT_EQ(menu[1].item.title, menu[0].item.title);
    EXPECT_EQ(menu[1].choice, (FilterChoice{FeatureFilter("layoutFeatures", true)}));

    // Choosing the alternate excludes the key: one mixed row is left, and choosing it lifts the exclusion.
    filtermenus::apply(state, menu[6].choice);
    menu = filtermenus::advancedMenu(state, {});
    ASSERT_EQ(menu[5].item.data, "!OpenType");
    EXPECT_TRUE(menu[5].mixed);
    EXPECT_FALSE(menu[5].alternate);
    EXPECT_TRUE(menu[6].item.isSeparator());
    filtermenus::apply(state, menu[5].choice);
    EXPECT_TRUE(state.advancedFilters().empty());

    // The plain filter is checked, its alternate still there; excluding replaces it.
    filtermenus::apply(state, FilterChoice{FeatureFilter("Woff", false)});
    menu = filtermenus::advancedMenu(state, {});
    EXPECT_EQ(menu[15].item.checked, std::optional(true));
    filtermenus::apply(state, menu[16].choice);
    EXPECT_EQ(state.advancedFilters(), (std::vector<FeatureFilter>{FeatureFilter("Woff", true)}));
    EXPECT_EQ(delegate.calls, 4);
}

TEST_F(FilterMenusTest, SearchScopesAndResetCloseTheAdvancedMenu)
{
    const auto menu = filtermenus::advancedMenu(state, {"name", "notes"});
    const auto& scopes = menu[menu.size() - 2];
    EXPECT_EQ(scopes.item.title, "Search Scope");
    EXPECT_EQ(menuData(scopes.submenu), (Strings{"name", "family", "manufacturer", "designer", "notes"}));
    std::vector<std::optional<bool>> checks;
    for (const auto& row : scopes.submenu)
        checks.push_back(row.item.checked);
    EXPECT_EQ(checks, (std::vector<std::optional<bool>>{true, false, false, false, true}));
    EXPECT_EQ(menu.back().item.title, "Reset Filters");
    EXPECT_EQ(menu.back().choice, (FilterChoice{FilterChoice::Reset{}}));
}

TEST_F(FilterMenusTest, ApplyingEachKindOfRow)
{
    auto& preferences = Preferences::shared();
    filtermenus::apply(state, FilterChoice{SearchOption::designer});
    EXPECT_EQ(preferences.stringArray(Preferences::searchOptions()), (Strings{"name", "notes", "designer"}));
    filtermenus::apply(state, FilterChoice{SearchOption::name});
    EXPECT_EQ(preferences.stringArray(Preferences::searchOptions()), (Strings{"notes", "designer"}));

    filtermenus::apply(state, FilterChoice{FilterChoice::MissingGlyphs{}});
    EXPECT_TRUE(preferences.boolValue(Preferences::hideMissingGlyphs()));
    EXPECT_EQ(delegate.calls, 2) << "the preview-text filter is for the preference's observers";
    EXPECT_TRUE(filtermenus::languagesActive(state, true));
    EXPECT_FALSE(filtermenus::languagesActive(state, false));

    filtermenus::apply(state, FilterChoice{FilterChoice::Language{"cs"}});
    EXPECT_TRUE(filtermenus::languagesActive(state, false));
    const auto ligature = FontFeature::ligature(FontFeature::Ligature::rareLigatures);
    filtermenus::apply(state, FilterChoice{ligature});
    EXPECT_TRUE(state.isSelected(FilterState::Group::features, 0));
    filtermenus::apply(state, FilterChoice{FeatureFilter("TrueType", false)});
    EXPECT_TRUE(filtermenus::advancedActive(state));
    state.click(FilterState::Group::weight, 3);

    filtermenus::apply(state, FilterChoice{FilterChoice::None{}});
    const int before = delegate.calls;
    filtermenus::apply(state, FilterChoice{FilterChoice::Reset{}});
    EXPECT_EQ(delegate.calls, before + 1);
    EXPECT_TRUE(state.currentFilters().empty());
    EXPECT_TRUE(state.languageFilters().empty());
    EXPECT_TRUE(state.specificFeatureFilters().empty());
    EXPECT_FALSE(preferences.boolValue(Preferences::hideMissingGlyphs()));
    EXPECT_FALSE(filtermenus::advancedActive(state));
    EXPECT_EQ(preferences.stringArray(Preferences::searchOptions()), (Strings{"notes", "designer"}));
}

TEST_F(FilterMenusTest, SpecificFeaturesOfOneGroup)
{
    const auto superiors = FontFeature::vertical(FontFeature::Vertical::inferiors);
    state.toggleSpecificFeature(superiors);
    const auto menu = filtermenus::specificFeaturesMenu(state, 4);
    EXPECT_EQ(menuData(menu), (Strings{"superiors", "inferiors", "ordinals", "scientificInferiors"}));
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[1].item.checked, std::optional(true));
    EXPECT_EQ(menu[0].item.checked, std::optional(false));
    EXPECT_EQ(menu[1].item.title, superiors.displayName());
    EXPECT_TRUE(filtermenus::specificFeaturesMenu(state, 5).empty());
}

// The filters that are on, named as the user reads them outside the bar: an
// option that reads alike in two groups says which, an excluded format is
// "Not …", a language by its name, and the preview-text filter last.
TEST_F(FilterMenusTest, ActiveFiltersAreNamedInTheBarsOrder)
{
    using G = FilterState::Group;
    EXPECT_TRUE(filtermenus::activeFilterNames(state, false, localizer).empty());
    struct Step {
        std::function<void()> turnOn;
        std::string named;
    };
    const auto rare = FontFeature::ligature(FontFeature::Ligature::rareLigatures);
    const Step steps[] = {
        {[&] { state.click(G::weight, 3); }, "Bold"},
        {[&] { state.click(G::width, 1); }, "Normal Width"},
        {[&] { state.click(G::slant, 0); }, "Upright"},
        {[&] { state.click(G::display, 0); }, "Variable"},
        {[&] { filtermenus::apply(state, FilterChoice{FeatureFilter("OpenType", true)}); }, "Not OpenType Tables"},
        {[&] { filtermenus::apply(state, FilterChoice{FeatureFilter("TrueType", false)}); }, "TrueType Outlines"},
        {[&] { filtermenus::apply(state, FilterChoice{FilterChoice::Language{"cs"}}); }, "Czech"},
        {[&] { filtermenus::apply(state, FilterChoice{rare}); }, rare.displayName()},
    };
    std::vector<std::string> expected;
    for (const Step& step : steps) {
        step.turnOn();
        expected.push_back(step.named);
        EXPECT_EQ(filtermenus::activeFilterNames(state, false, localizer), expected);
    }
    expected.push_back("Fonts That Show the Preview Text");
    EXPECT_EQ(filtermenus::activeFilterNames(state, true, localizer), expected);
    // Clicked again, an option is off and unnamed.
    state.click(G::weight, 3);
    expected.erase(expected.begin());
    EXPECT_EQ(filtermenus::activeFilterNames(state, true, localizer), expected);
}

TEST(FilterMenusToolTips, EveryOptionButtonHasOne)
{
    for (FilterState::Group group : FilterState::allGroups) {
        for (std::size_t option = 0; option < FilterState::optionCount(group); ++option)
            EXPECT_FALSE(filtermenus::optionToolTip(group, option).empty())
                << static_cast<int>(group) << " " << option;
        EXPECT_TRUE(filtermenus::optionToolTip(group, FilterState::optionCount(group)).empty());
    }
    EXPECT_EQ(filtermenus::optionToolTip(FilterState::Group::figureStyle, 1), "Oldstyle Figures (Traditional)");
}

// Each x-ratio button selects what its tool tip reads: "Low ratio" the small
// ratios, "High ratio" the large ones.
TEST(FilterMenusToolTips, XRatioButtonsSelectWhatTheyRead)
{
    const auto fontWithRatio = [](double ratio) -> StorePredicate::KeyPathResolver {
        return [ratio](const std::string& asked) {
            return asked == "xRatio" ? std::vector<PredicateScalar>{ratio} : std::vector<PredicateScalar>{};
        };
    };
    struct Case {
        std::string toolTip;
        std::vector<double> selected, left;
    };
    const std::vector<Case> cases{{"Low ratio", {0.0, 0.3, 0.41}, {0.42, 0.5, 0.7}},
                                  {"Medium ratio", {0.42, 0.5, 0.6}, {0.41, 0.61}},
                                  {"High ratio", {0.61, 0.8}, {0.6, 0.3}}};
    ASSERT_EQ(FilterState::optionCount(FilterState::Group::xRatio), cases.size());
    for (std::size_t option = 0; option < cases.size(); ++option) {
        const Case& c = cases[option];
        EXPECT_EQ(filtermenus::optionToolTip(FilterState::Group::xRatio, option), c.toolTip);
        FilterState state;
        state.click(FilterState::Group::xRatio, option);
        ASSERT_EQ(state.currentFilters().size(), 1u);
        const StorePredicate predicate = state.currentFilters().front()->predicate();
        for (double ratio : c.selected)
            EXPECT_TRUE(predicate.evaluate(fontWithRatio(ratio))) << c.toolTip << " " << ratio;
        for (double ratio : c.left)
            EXPECT_FALSE(predicate.evaluate(fontWithRatio(ratio))) << c.toolTip << " " << ratio;
    }
}
