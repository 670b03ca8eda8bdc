#pragma once
// The options of the filter bar, without its buttons: typographic traits,
// figure styles, display technology, feature groups and single features,
// languages and format filters, turned into the filters every shown font
// must pass. Two settings are preferences: hiding fonts that lack glyphs for
// the preview text, and the scopes of the text search. Nothing else is kept
// across launches.
//
// Main thread only. Each operation of the bar that changes the list ends by
// telling the delegate, which rebuilds the list at once.

#include "foundation/FontLanguage.h"
#include "foundation/History.h"
#include "library/FontFilters.h"
#include "library/NameFilter.h"
#include "parsing/FontFeature.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class FilterDelegate {
public:
    virtual ~FilterDelegate() = default;
    virtual void filtersDidChange(bool immediately) = 0;
};

class FilterState {
public:
    // The option groups, in the order of the bar.
    enum class Group : std::uint8_t { weight, width, slant, xRatio, figureSpacing, figureStyle, display, features };
    static constexpr std::array<Group, 8> allGroups{Group::weight,        Group::width,       Group::slant,
                                                    Group::xRatio,        Group::figureSpacing, Group::figureStyle,
                                                    Group::display,       Group::features};

    // The number of option buttons of a group.
    static std::size_t optionCount(Group group);
    // The filter an option stands for; none for the feature groups.
    static std::shared_ptr<const FontPredicatable> optionFilter(Group group, std::size_t option);
    // The features of the five feature groups (ligatures, alternates, small
    // caps, fractions, superiors and inferiors), in order.
    static const std::vector<std::vector<FontFeature>>& featureGroups();
    // The feature keys of the advanced menu, each as a plain filter, in menu order.
    static const std::vector<FeatureFilter>& advancedOptions();
    // The raw value of a search scope ("name", "family", ...).
    static std::string_view rawValue(SearchOption option);

    // Held weakly: its owner outlives the state (the search controller owns both).
    FilterDelegate* delegate = nullptr;

    bool isSelected(Group group, std::size_t option) const;

    // A click on an option button. Groups of one option at most replace the
    // chosen option, or clear it when it is clicked again; the feature groups
    // toggle. A feature group that goes off drops its single features.
    void click(Group group, std::size_t option);
    void toggleSpecificFeature(const FontFeature& feature);
    // Also records the language in recentLanguages (removals too).
    void toggleLanguage(const FontLanguage& language);
    // A filter replaces its opposite: a key is never required and excluded at once.
    void toggleAdvanced(const FeatureFilter& filter);
    // Flips "hideMissingGlyphs"; its observers react, the delegate is not told.
    void toggleMissingGlyphs();
    void toggleSearchOption(SearchOption option);
    // Every option off and the three sets emptied; the delegate is not told.
    void clearFilters();
    // clearFilters(), and "hideMissingGlyphs" off; the scopes and the language history stay.
    void resetFilters();

    // The filters of the state: traits, figure and display options, then the
    // advanced filters, the languages, the single features, and one
    // any-feature filter for each chosen feature group without single features.
    std::vector<std::shared_ptr<const FontPredicatable>> currentFilters() const;

    const std::vector<FeatureFilter>& advancedFilters() const { return advancedFilters_; }
    const std::vector<FontLanguage>& languageFilters() const { return languageFilters_; }
    const std::vector<FontFeature>& specificFeatureFilters() const { return specificFeatureFilters_; }
    const History<FontLanguage>& recentLanguages() const { return recentLanguages_; }

    // The codes of the first section of the language menu: the chosen
    // languages, the recent ones in slot order, then the preferred codes,
    // each once.
    std::vector<std::string> firstLanguageSection(const std::vector<std::string>& preferredCodes) const;
    // The preview text as the preview-text item shows it: its first 10
    // characters and "…" from 11 characters on, else the whole text.
    static std::string previewSample(std::string_view text);

private:
    void changed();
    void pruneSpecificFeatures();

    // The chosen options of each group, ascending.
    std::array<std::vector<std::size_t>, 8> selected_;
    std::vector<FeatureFilter> advancedFilters_;
    std::vector<FontLanguage> languageFilters_;
    std::vector<FontFeature> specificFeatureFilters_;
    History<FontLanguage> recentLanguages_{3};
};

} // namespace glyphora
