#include "library/FilterState.h"

#include "foundation/Preferences.h"
#include "foundation/UnicodeScalars.h"
#include "parsing/FontTrait.h"

#include <algorithm>

namespace glyphora {

namespace {

std::size_t groupIndex(FilterState::Group group) { return static_cast<std::size_t>(group); }

bool singleChoice(FilterState::Group group) { return group != FilterState::Group::features; }

template <typename T>
bool contains(const std::vector<T>& items, const T& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Inserts what is missing, removes what is there; true when inserted.
template <typename T>
bool toggle(std::vector<T>& items, const T& item)
{
    if (auto found = std::find(items.begin(), items.end(), item); found != items.end()) {
        items.erase(found);
        return false;
    }
    items.push_back(item);
    return true;
}

std::shared_ptr<const FontPredicatable> feature(const char* name)
{
    return std::make_shared<const FeatureFilter>(name, false);
}

} // namespace

std::size_t FilterState::optionCount(Group group)
{
    switch (group) {
    case Group::weight: return 5;
    case Group::width: return 3;
    case Group::slant: return 2;
    case Group::xRatio: return 3;
    case Group::figureSpacing: return 2;
    case Group::figureStyle: return 2;
    case Group::display: return 3;
    case Group::features: return featureGroups().size();
    }
    return 0;
}

std::shared_ptr<const FontPredicatable> FilterState::optionFilter(Group group, std::size_t option)
{
    if (option >= optionCount(group))
        return nullptr;
    using namespace FontTrait;
    switch (group) {
    case Group::weight: return std::make_shared<const Weight>(Weight::allCases()[option]);
    case Group::width: return std::make_shared<const Width>(Width::allCases()[option]);
    case Group::slant: return std::make_shared<const Slant>(Slant::allCases()[option]);
    case Group::xRatio: return std::make_shared<const XRatio>(XRatio::allCases()[option]);
    case Group::figureSpacing: return feature(option == 0 ? "monospacedFigures" : "proportionalFigures");
    case Group::figureStyle: return feature(option == 0 ? "liningFigures" : "traditionalFigures");
    case Group::display: {
        static const char* names[] = {"variableDisplay", "colorDisplay", "bitmapDisplay"};
        return feature(names[option]);
    }
    case Group::features: return nullptr; // groups of features, not filters
    }
    return nullptr;
}

const std::vector<std::vector<FontFeature>>& FilterState::featureGroups()
{
    using F = FontFeature;
    static const std::vector<std::vector<FontFeature>> groups{
        {F::ligature(F::Ligature::commonLigatures), F::ligature(F::Ligature::rareLigatures),
         F::ligature(F::Ligature::otherLigatures)},
        {F::alternate(F::Alternate::characterAlternates), F::alternate(F::Alternate::stylisticAlternates),
         F::alternate(F::Alternate::contextualAlternates)},
        {F::smallCap(F::SmallCap::lowerSmallCaps), F::smallCap(F::SmallCap::upperSmallCaps)},
        {F::fraction(F::Fraction::verticalFractions), F::fraction(F::Fraction::diagonalFractions)},
        {F::vertical(F::Vertical::superiors), F::vertical(F::Vertical::inferiors), F::vertical(F::Vertical::ordinals),
         F::vertical(F::Vertical::scientificInferiors)},
    };
    return groups;
}

const std::vector<FeatureFilter>& FilterState::advancedOptions()
{
    static const std::vector<FeatureFilter> options{
        {"layoutFeatures", false}, {"AppleAdvancedTypography", false}, {"OpenType", false}, {"CompactFontFormat", false},
        {"TrueType", false},       {"Type1", false},                   {"Woff", false},     {"Woff2", false},
    };
    return options;
}

std::string_view FilterState::rawValue(SearchOption option)
{
    switch (option) {
    case SearchOption::name: return "name";
    case SearchOption::family: return "family";
    case SearchOption::manufacturer: return "manufacturer";
    case SearchOption::designer: return "designer";
    case SearchOption::notes: return "notes";
    }
    return "name";
}

bool FilterState::isSelected(Group group, std::size_t option) const
{
    const auto& chosen = selected_[groupIndex(group)];
    return std::binary_search(chosen.begin(), chosen.end(), option);
}

void FilterState::click(Group group, std::size_t option)
{
    if (option >= optionCount(group))
        return;
    auto& chosen = selected_[groupIndex(group)];
    const bool wasOn = isSelected(group, option);
    if (singleChoice(group)) {
        chosen.clear();
        if (!wasOn)
            chosen.push_back(option);
    } else if (wasOn) {
        chosen.erase(std::find(chosen.begin(), chosen.end(), option));
    } else {
        chosen.insert(std::upper_bound(chosen.begin(), chosen.end(), option), option);
    }
    if (group == Group::features)
        pruneSpecificFeatures();
    changed();
}

void FilterState::pruneSpecificFeatures()
{
    std::vector<FontFeature> ofChosenGroups;
    for (std::size_t option : selected_[groupIndex(Group::features)])
        for (const auto& feature : featureGroups()[option])
            ofChosenGroups.push_back(feature);
    std::erase_if(specificFeatureFilters_, [&](const FontFeature& feature) { return !contains(ofChosenGroups, feature); });
}

void FilterState::toggleSpecificFeature(const FontFeature& feature)
{
    toggle(specificFeatureFilters_, feature);
    const auto& groups = featureGroups();
    for (std::size_t option = 0; option < groups.size(); ++option) {
        if (!contains(groups[option], feature))
            continue;
        // The group follows its single features, without pruning them.
        const bool anyChosen = std::any_of(groups[option].begin(), groups[option].end(), [&](const FontFeature& member) {
            return contains(specificFeatureFilters_, member);
        });
        auto& chosen = selected_[groupIndex(Group::features)];
        std::erase(chosen, option);
        if (anyChosen)
            chosen.insert(std::upper_bound(chosen.begin(), chosen.end(), option), option);
        break;
    }
    changed();
}

void FilterState::toggleLanguage(const FontLanguage& language)
{
    toggle(languageFilters_, language);
    recentLanguages_.append(language);
    changed();
}

void FilterState::toggleAdvanced(const FeatureFilter& filter)
{
    if (toggle(advancedFilters_, filter))
        std::erase(advancedFilters_, FeatureFilter(filter.name, !filter.isInverted));
    changed();
}

void FilterState::toggleMissingGlyphs()
{
    auto& preferences = Preferences::shared();
    preferences.set(!preferences.boolValue(Preferences::hideMissingGlyphs()), Preferences::hideMissingGlyphs());
}

void FilterState::toggleSearchOption(SearchOption option)
{
    auto& preferences = Preferences::shared();
    auto scopes = preferences.stringArray(Preferences::searchOptions());
    toggle(scopes, std::string(rawValue(option)));
    preferences.set(scopes, Preferences::searchOptions());
    changed();
}

void FilterState::clearFilters()
{
    for (auto& chosen : selected_)
        chosen.clear();
    advancedFilters_.clear();
    languageFilters_.clear();
    specificFeatureFilters_.clear();
}

void FilterState::resetFilters()
{
    clearFilters();
    Preferences::shared().set(false, Preferences::hideMissingGlyphs());
    changed();
}

std::vector<std::shared_ptr<const FontPredicatable>> FilterState::currentFilters() const
{
    std::vector<std::shared_ptr<const FontPredicatable>> filters;
    for (Group group : allGroups)
        for (std::size_t option : selected_[groupIndex(group)])
            if (auto filter = optionFilter(group, option))
                filters.push_back(std::move(filter));
    for (const auto& filter : advancedFilters_)
        filters.push_back(std::make_shared<const FeatureFilter>(filter));
    for (const auto& language : languageFilters_)
        filters.push_back(std::make_shared<const FontLanguage>(language));
    for (const auto& feature : specificFeatureFilters_)
        filters.push_back(std::make_shared<const FeatureFilter>(std::string(feature.rawValue()), false));
    for (std::size_t option : selected_[groupIndex(Group::features)]) {
        const auto& group = featureGroups()[option];
        const bool hasSpecific = std::any_of(group.begin(), group.end(), [&](const FontFeature& feature) {
            return contains(specificFeatureFilters_, feature);
        });
        if (hasSpecific)
            continue;
        std::vector<std::string> names;
        for (const auto& feature : group)
            names.emplace_back(feature.rawValue());
        filters.push_back(std::make_shared<const AnyFeatureFilter>(std::move(names)));
    }
    return filters;
}

std::vector<std::string> FilterState::firstLanguageSection(const std::vector<std::string>& preferredCodes) const
{
    std::vector<std::string> codes;
    auto add = [&](const std::string& code) {
        if (!contains(codes, code))
            codes.push_back(code);
    };
    for (const auto& language : languageFilters_)
        add(language.code);
    for (const auto& language : recentLanguages_.items)
        add(language.code);
    for (const auto& code : preferredCodes)
        add(code);
    return codes;
}

std::string FilterState::previewSample(std::string_view text)
{
    const auto characters = graphemeClusters(text);
    if (characters.size() <= 10)
        return std::string(text);
    std::string sample;
    for (std::size_t i = 0; i < 10; ++i)
        sample += characters[i];
    return sample + "\u2026";
}

void FilterState::changed()
{
    if (delegate)
        delegate->filtersDidChange(true);
}

} // namespace glyphora
