// The filter bar's options as filters: one option per trait group, feature
// groups and their single features, languages and their history, format
// filters and their opposites, the two settings kept as preferences, and
// the texts of the language menu's first section and preview-text item.

#include "library/FilterState.h"

#include "foundation/Preferences.h"
#include "parsing/FontTrait.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

using Group = FilterState::Group;

struct CountingDelegate final : FilterDelegate {
    int immediate = 0;
    void filtersDidChange(bool immediately) override { immediate += immediately ? 1 : 0; }
};

// A filter as a short text: "weight:black", "feature:rareLigatures",
// "!feature:Woff", "any:a+b", "lang:de".
std::string describeFilter(const FontPredicatable& filter)
{
    if (auto* weight = dynamic_cast<const FontTrait::Weight*>(&filter))
        return "weight:" + std::to_string(int(weight->value()));
    if (auto* feature = dynamic_cast<const FeatureFilter*>(&filter))
        return std::string(feature->isInverted ? "!" : "") + "feature:" + feature->name;
    if (auto* any = dynamic_cast<const AnyFeatureFilter*>(&filter)) {
        std::string text = "any:";
        for (const auto& name : any->names)
            text += name + (&name == &any->names.back() ? "" : "+");
        return text;
    }
    if (auto* language = dynamic_cast<const FontLanguage*>(&filter))
        return "lang:" + language->code;
    return "other";
}

std::vector<std::string> describe(const FilterState& state)
{
    std::vector<std::string> texts;
    for (const auto& filter : state.currentFilters())
        texts.push_back(describeFilter(*filter));
    return texts;
}

constexpr std::size_t ligatures = 0, fractions = 3;
const FontFeature rare = FontFeature::ligature(FontFeature::Ligature::rareLigatures);

struct FilterStateTest : ::testing::Test {
    void SetUp() override
    {
        // The preferences file outlives each test: start from the defaults.
        Preferences::resetSharedForTesting();
        Preferences::shared().set(Preferences::StringArray{"name", "notes"}, Preferences::searchOptions());
        Preferences::shared().set(false, Preferences::hideMissingGlyphs());
    }
    void TearDown() override { Preferences::resetSharedForTesting(); }
    CountingDelegate delegate;
    FilterState state = [this] {
        FilterState made;
        made.delegate = &delegate;
        return made;
    }();
};

} // namespace

TEST_F(FilterStateTest, NothingChosenNarrowsNothing)
{
    EXPECT_TRUE(state.currentFilters().empty());
    for (Group group : FilterState::allGroups)
        EXPECT_GT(FilterState::optionCount(group), 1u);
}

TEST_F(FilterStateTest, OneOptionPerTraitGroup)
{
    state.click(Group::weight, 3); // bold
    state.click(Group::weight, 4); // black replaces it
    EXPECT_EQ(describe(state), (std::vector<std::string>{"weight:4"}));
    state.click(Group::weight, 4); // clicked again: none
    EXPECT_TRUE(describe(state).empty());
    state.click(Group::display, 1);
    state.click(Group::figureSpacing, 0);
    EXPECT_EQ(describe(state), (std::vector<std::string>{"feature:monospacedFigures", "feature:colorDisplay"}));
    state.click(Group::weight, 99); // no such button: nothing
    EXPECT_EQ(delegate.immediate, 5);
}

TEST_F(FilterStateTest, FeatureGroupsAndSingleFeatures)
{
    state.click(Group::features, ligatures);
    state.click(Group::features, fractions);
    EXPECT_EQ(describe(state), (std::vector<std::string>{"any:commonLigatures+rareLigatures+otherLigatures",
                                                         "any:verticalFractions+diagonalFractions"}));
    // A single feature stands in for its group.
    state.toggleSpecificFeature(rare);
    EXPECT_EQ(describe(state),
              (std::vector<std::string>{"feature:rareLigatures", "any:verticalFractions+diagonalFractions"}));
    // Turning the group off drops its single features.
    state.click(Group::features, ligatures);
    EXPECT_TRUE(state.specificFeatureFilters().empty());
    EXPECT_EQ(describe(state), (std::vector<std::string>{"any:verticalFractions+diagonalFractions"}));

    // A single feature of a group not chosen chooses it; removing it unchooses it.
    state.toggleSpecificFeature(rare);
    EXPECT_TRUE(state.isSelected(Group::features, ligatures));
    state.toggleSpecificFeature(rare);
    EXPECT_FALSE(state.isSelected(Group::features, ligatures));
    EXPECT_EQ(describe(state), (std::vector<std::string>{"any:verticalFractions+diagonalFractions"}));
}

TEST_F(FilterStateTest, AdvancedFilterReplacesItsOpposite)
{
    state.toggleAdvanced({"CompactFontFormat", false});
    state.toggleAdvanced({"CompactFontFormat", true});
    EXPECT_EQ(describe(state), (std::vector<std::string>{"!feature:CompactFontFormat"}));
    state.toggleAdvanced({"CompactFontFormat", true});
    EXPECT_TRUE(describe(state).empty());
    EXPECT_EQ(FilterState::advancedOptions().size(), 8u);
}

TEST_F(FilterStateTest, LanguagesAndTheirHistoryOfThree)
{
    for (const char* code : {"de", "fr", "it", "es", "pt"})
        state.toggleLanguage(FontLanguage(code));
    std::vector<std::string> slots;
    for (const auto& language : state.recentLanguages().items)
        slots.push_back(language.code);
    EXPECT_EQ(slots, (std::vector<std::string>{"es", "pt", "it"}));
    state.toggleLanguage(FontLanguage("de")); // removal is recorded too
    EXPECT_EQ(state.languageFilters().size(), 4u);
    EXPECT_EQ(state.recentLanguages().items[2].code, "de");

    // The first section lists each language once: chosen, recent, preferred.
    FilterState fresh;
    fresh.toggleLanguage(FontLanguage("en"));
    EXPECT_EQ(fresh.firstLanguageSection({"en", "de", "en"}), (std::vector<std::string>{"en", "de"}));
}

TEST_F(FilterStateTest, ResetKeepsScopesAndHistoryButClearsTheRest)
{
    auto& preferences = Preferences::shared();
    state.click(Group::slant, 1);
    state.toggleLanguage(FontLanguage("de"));
    state.toggleAdvanced({"Woff", false});
    state.toggleSpecificFeature(rare);
    state.toggleMissingGlyphs();
    EXPECT_TRUE(preferences.boolValue(Preferences::hideMissingGlyphs()));
    state.toggleSearchOption(SearchOption::designer);
    state.toggleSearchOption(SearchOption::notes);
    EXPECT_EQ(preferences.stringArray(Preferences::searchOptions()), (std::vector<std::string>{"name", "designer"}));

    const int before = delegate.immediate;
    state.resetFilters();
    EXPECT_EQ(delegate.immediate, before + 1);
    EXPECT_TRUE(state.currentFilters().empty());
    EXPECT_FALSE(preferences.boolValue(Preferences::hideMissingGlyphs()));
    EXPECT_EQ(preferences.stringArray(Preferences::searchOptions()), (std::vector<std::string>{"name", "designer"}));
    EXPECT_EQ(state.recentLanguages().items.size(), 1u);

    // The last scope can go: the text search then uses the name scope.
    state.toggleSearchOption(SearchOption::name);
    state.toggleSearchOption(SearchOption::designer);
    EXPECT_TRUE(preferences.stringArray(Preferences::searchOptions()).empty());
}

TEST(FilterStatePreview, SampleOfTheFirstTenCharacters)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"abcdefghij", "abcdefghij"},
        {"abcdefghijkl", "abcdefghij\u2026"},
        {"abcdefghijk", "abcdefghij\u2026"},
        // Characters, not bytes: ten accented letters stay whole.
        {"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterState::previewSample(c.text), c.shown) << c.text;
}
