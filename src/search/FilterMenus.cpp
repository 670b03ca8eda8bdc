#include "search/FilterMenus.h"

#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"

#include <algorithm>

namespace glyphora::filtermenus {

namespace {

struct AdvancedEntry {
    const char* titleKey; // none: the title is a format's own name
    const char* title;
    const char* toolTipKey;
    const char* toolTip;
};

// In the order of FilterState::advancedOptions(); a separator follows each group end.
constexpr AdvancedEntry advancedEntries[] = {
    {"filters.advanced.typographic", "Typographic Features", "filters.advanced.typographic.comment",
     "Filter fonts containing typographic features such as ligatures/alternates/fractions etc."},
    {"filters.advanced.tables.aat", "AAT Tables", "filters.advanced.tables.aat.comment",
     "Filter fonts containing Apple Advanced Typography layout tables"},
    {"filters.advanced.tables.opentype", "OpenType Tables", "filters.advanced.tables.opentype.comment",
     "Filter fonts containing OpenType layout tables"},
    {"filters.advanced.outlines.cff", "CFF Outlines", "filters.advanced.outlines.cff.comment",
     "Filter fonts containing Compact Font Format glyph outlines (cubic bezier curves)"},
    {"filters.advanced.outlines.truetype", "TrueType Outlines", "filters.advanced.outlines.truetype.comment",
     "Filter fonts containing TrueType glyph outlines (quadratic bezier curves)"},
    {nullptr, "PostScript Type 1", "filters.advanced.format.ps1.comment", "Filter PostScript Type 1 fonts"},
    {nullptr, "WOFF", "filters.advanced.format.woff.comment", "Filter Web Open Font Format 1 fonts"},
    {nullptr, "WOFF 2", "filters.advanced.format.woff2.comment", "Filter Web Open Font Format 2 fonts"},
};
// Indices after which the advanced menu has a separator.
constexpr std::size_t advancedGroupEnds[] = {0, 2, 4, 7};

template <typename T>
bool contains(const std::vector<T>& items, const T& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

FilterMenuEntry row(std::string title, std::string toolTip, FilterChoice choice, std::optional<bool> checked)
{
    FilterMenuEntry entry;
    entry.item = MenuItemDescriptor::item(std::move(title));
    entry.item.checked = checked;
    entry.toolTip = std::move(toolTip);
    entry.choice = std::move(choice);
    return entry;
}

FilterMenu languageRows(const std::vector<std::string>& codes, const FilterState& state,
                        const LanguageLocalizer& localizer, const std::string& toolTipFormat)
{
    FilterMenu rows;
    for (const auto& code : codes) {
        std::string title = localizer.localizedName(code).value_or(code);
        if (title.empty())
            title = code;
        std::string toolTip = toolTipFormat;
        if (auto at = toolTip.find("%@"); at != std::string::npos)
            toolTip.replace(at, 2, title);
        const bool chosen = contains(state.languageFilters(), FontLanguage(code));
        auto entry = row(std::move(title), std::move(toolTip), FilterChoice{FilterChoice::Language{code}}, chosen);
        entry.item.data = code;
        rows.push_back(std::move(entry));
    }
    sortByTitle(rows);
    return rows;
}

} // namespace

std::optional<std::string> previewText(const std::optional<DisplayContent>& preview)
{
    if (!preview)
        return std::nullopt;
    const auto* text = std::get_if<DisplayContent::Text>(&preview->value);
    if (!text || text->text.empty())
        return std::nullopt;
    return text->text;
}

FilterMenuEntry missingGlyphsItem(const std::optional<DisplayContent>& preview, bool hideMissingGlyphs)
{
    auto entry = row(tr("filters.language.preview", "Preview Text", "Menu item hiding fonts missing preview glyphs"),
                     tr("filters.language.preview.info",
                        "Hide fonts that don't support all preview characters (missing glyphs).",
                        "Tool tip of the preview text menu item"),
                     FilterChoice{FilterChoice::MissingGlyphs{}}, hideMissingGlyphs);
    const auto text = previewText(preview);
    entry.item.enabled = text.has_value();
    if (text)
        entry.item.secondary = FilterState::previewSample(*text);
    return entry;
}

FilterMenu languagesMenu(const FilterState& state, const std::optional<DisplayContent>& preview,
                         bool hideMissingGlyphs, const std::optional<std::vector<std::string>>& storedCodes,
                         const std::vector<std::string>& preferredCodes, const LanguageLocalizer& localizer)
{
    FilterMenu menu{missingGlyphsItem(preview, hideMissingGlyphs), FilterMenuEntry::separator()};
    const std::string format =
        tr("filters.language.info", "Hide fonts that don't support %@", "Tool tip of a language menu item");
    if (!storedCodes)
        return menu;
    for (auto& entry : languageRows(state.firstLanguageSection(preferredCodes), state, localizer, format))
        menu.push_back(std::move(entry));
    menu.push_back(FilterMenuEntry::separator());
    for (auto& entry : languageRows(*storedCodes, state, localizer, format))
        menu.push_back(std::move(entry));
    return menu;
}

FilterMenu searchOptionsMenu(const std::vector<std::string>& searchOptions)
{
    struct Scope {
        SearchOption option;
        const char* key;
        const char* title;
    };
    static constexpr Scope scopes[] = {
        {SearchOption::name, "searchoption.name", "Font Name"},
        {SearchOption::family, "font.family", "Family"},
        {SearchOption::manufacturer, "font.manufacturer", "Manufacturer"},
        {SearchOption::designer, "font.designer", "Designer"},
        {SearchOption::notes, "font.notes", "Notes"},
    };
    FilterMenu menu;
    for (const auto& scope : scopes) {
        const bool on = contains(searchOptions, std::string(FilterState::rawValue(scope.option)));
        auto entry = row(tr(scope.key, scope.title, "Search scope"), {}, FilterChoice{scope.option}, on);
        entry.item.data = std::string(FilterState::rawValue(scope.option));
        menu.push_back(std::move(entry));
    }
    return menu;
}

FilterMenu advancedMenu(const FilterState& state, const std::vector<std::string>& searchOptions)
{
    FilterMenu menu;
    const auto& options = FilterState::advancedOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        const auto& text = advancedEntries[i];
        const std::string title =
            text.titleKey ? tr(text.titleKey, text.title, "Advanced filter menu item") : std::string(text.title);
        const std::string toolTip = tr(text.toolTipKey, text.toolTip, "Tool tip of an advanced filter");
        const FeatureFilter plain(options[i].name, false);
        const FeatureFilter inverted(options[i].name, true);
        auto excluding = row(title, toolTip, FilterChoice{inverted}, std::nullopt);
        excluding.mixed = true;
        excluding.item.data = "!" + options[i].name;
        if (contains(state.advancedFilters(), inverted)) {
            menu.push_back(std::move(excluding));
        } else {
            auto requiring = row(title, toolTip, FilterChoice{plain}, contains(state.advancedFilters(), plain));
            requiring.item.data = options[i].name;
            menu.push_back(std::move(requiring));
            excluding.alternate = true;
            menu.push_back(std::move(excluding));
        }
        if (std::find(std::begin(advancedGroupEnds), std::end(advancedGroupEnds), i) != std::end(advancedGroupEnds))
            menu.push_back(FilterMenuEntry::separator());
    }
    auto scopes = row(tr("filters.advanced.search", "Search Scope", "Submenu of the search scopes"), {},
                      FilterChoice{}, std::nullopt);
    scopes.submenu = searchOptionsMenu(searchOptions);
    menu.push_back(std::move(scopes));
    menu.push_back(row(tr("filters.advanced.reset", "Reset Filters", "Menu item clearing every filter"), {},
                       FilterChoice{FilterChoice::Reset{}}, std::nullopt));
    return menu;
}

FilterMenu specificFeaturesMenu(const FilterState& state, std::size_t featureGroup)
{
    const auto& groups = FilterState::featureGroups();
    if (featureGroup >= groups.size())
        return {};
    FilterMenu menu;
    for (const auto& feature : groups[featureGroup]) {
        auto entry = row(feature.displayName(), {}, FilterChoice{feature},
                         contains(state.specificFeatureFilters(), feature));
        entry.item.data = std::string(feature.rawValue());
        menu.push_back(std::move(entry));
    }
    return menu;
}

std::vector<std::string> activeFilterNames(const FilterState& state, bool hideMissingGlyphs,
                                           const LanguageLocalizer& localizer)
{
    using G = FilterState::Group;
    std::vector<std::string> names;
    for (const G group : FilterState::allGroups) {
        for (std::size_t option = 0; option < FilterState::optionCount(group); ++option) {
            if (!state.isSelected(group, option))
                continue;
            // A feature group with features of its own chosen is named by those.
            if (group == G::features && option < FilterState::featureGroups().size() &&
                std::any_of(FilterState::featureGroups()[option].begin(), FilterState::featureGroups()[option].end(),
                            [&](const FontFeature& feature) {
                                return std::find(state.specificFeatureFilters().begin(),
                                                 state.specificFeatureFilters().end(),
                                                 feature) != state.specificFeatureFilters().end();
                            }))
                continue;
            // "Normal" names a width and a slant alike.
            if (group == G::width && option == 1)
                names.push_back(tr("filters.width.normal.named", "Normal Width", "An active filter, named alone"));
            else if (group == G::slant && option == 0)
                names.push_back(tr("filters.slant.normal.named", "Upright", "An active filter, named alone"));
            else
                names.push_back(optionToolTip(group, option));
        }
    }
    for (const auto& entry : advancedMenu(state, {})) {
        if (entry.submenu.empty() && !entry.item.isSeparator() && !entry.alternate &&
            (entry.mixed || entry.item.checked.value_or(false)) &&
            std::holds_alternative<FeatureFilter>(entry.choice.value))
            names.push_back(entry.mixed ? formatLocalized(tr("filters.advanced.not", "Not %@",
                                                             "An advanced filter that excludes fonts, named alone"),
                                                          {entry.item.title})
                                        : entry.item.title);
    }
    for (const auto& language : state.languageFilters())
        names.push_back(localizer.localizedName(language.code).value_or(language.code));
    for (const auto& feature : state.specificFeatureFilters())
        names.push_back(feature.displayName());
    if (hideMissingGlyphs)
        names.push_back(tr("filters.missingGlyphs.named", "Fonts That Show the Preview Text",
                           "The filter hiding fonts without every glyph of the preview text, named alone"));
    return names;
}

std::string optionToolTip(FilterState::Group group, std::size_t option)
{
    using G = FilterState::Group;
    struct Text {
        const char* key;
        const char* english;
    };
    static const std::vector<Text> weight{{"filters.weight.thin", "Thin"},
                                          {"filters.weight.light", "Light"},
                                          {"filters.weight.regular", "Regular"},
                                          {"filters.weight.bold", "Bold"},
                                          {"filters.weight.black", "Black"}};
    static const std::vector<Text> width{
        {"filters.width.narrow", "Narrow"}, {"filters.width.normal", "Normal"}, {"filters.width.wide", "Wide"}};
    static const std::vector<Text> slant{{"filters.slant.normal", "Normal"}, {"filters.slant.oblique", "Oblique"}};
    static const std::vector<Text> xRatio{{"filters.xratio.low", "Low ratio"},
                                          {"filters.xratio.medium", "Medium ratio"},
                                          {"filters.xratio.high", "High ratio"}};
    static const std::vector<Text> figureSpacing{{"opentype.tnum", "Tabular Figures (Monospaced)"},
                                                 {"opentype.pnum", "Proportional Figures"}};
    static const std::vector<Text> figureStyle{{"opentype.lnum", "Lining Figures"},
                                               {"opentype.onum", "Oldstyle Figures (Traditional)"}};
    static const std::vector<Text> display{{"filters.display.variable", "Variable"},
                                           {"filters.display.color", "Color"},
                                           {"filters.display.bitmap", "Bitmap"}};
    static const std::vector<Text> features{{"typography.ligatures", "Ligatures"},
                                            {"typography.alternates", "Alternates"},
                                            {"typography.smallcaps", "Small Caps"},
                                            {"typography.fractions", "Fractions"},
                                            {"typography.ordinals", "Superiors/Inferiors"}};
    const std::vector<Text>* texts = nullptr;
    switch (group) {
    case G::weight: texts = &weight; break;
    case G::width: texts = &width; break;
    case G::slant: texts = &slant; break;
    case G::xRatio: texts = &xRatio; break;
    case G::figureSpacing: texts = &figureSpacing; break;
    case G::figureStyle: texts = &figureStyle; break;
    case G::display: texts = &display; break;
    case G::features: texts = &features; break;
    }
    if (!texts || option >= texts->size())
        return {};
    return tr((*texts)[option].key, (*texts)[option].english, "Tool tip of a filter button");
}

void sortByTitle(FilterMenu& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const FilterMenuEntry& a, const FilterMenuEntry& b) {
        return localizedStandardCompare(a.item.title, b.item.title) < 0;
    });
}

void apply(FilterState& state, const FilterChoice& choice)
{
    std::visit(
        [&state](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, FilterChoice::MissingGlyphs>)
                state.toggleMissingGlyphs();
            else if constexpr (std::is_same_v<T, FilterChoice::Language>)
                state.toggleLanguage(FontLanguage(value.code));
            else if constexpr (std::is_same_v<T, FeatureFilter>)
                state.toggleAdvanced(value);
            else if constexpr (std::is_same_v<T, FontFeature>)
                state.toggleSpecificFeature(value);
            else if constexpr (std::is_same_v<T, SearchOption>)
                state.toggleSearchOption(value);
            else if constexpr (std::is_same_v<T, FilterChoice::Reset>)
                state.resetFilters();
        },
        choice.value);
}

bool languagesActive(const FilterState& state, bool hideMissingGlyphs)
{
    return hideMissingGlyphs || !state.languageFilters().empty();
}

bool advancedActive(const FilterState& state) { return !state.advancedFilters().empty(); }

} // namespace glyphora::filtermenus
