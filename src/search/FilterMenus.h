#pragma once
// The menus of the filter bar as data, built anew from the filter state each
// time one opens so that their marks always show the state: the language
// menu (preview-text item, then the chosen, recent and preferred languages,
// then every stored language), the advanced menu (format and table filters,
// each plain with its inverted alternate, the search scopes, reset), and the
// menu of the single features of one feature group. A row carries what
// choosing it does; apply() does it on the state.
//
// Main thread only, as the filter state.

#include "library/FilterState.h"
#include "library/LanguageLocalizer.h"
#include "parsing/FontFeature.h"
#include "preview/DisplayContent.h"
#include "foundation/MenuDescriptor.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

struct FilterChoice {
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };
    struct MissingGlyphs {
        friend bool operator==(const MissingGlyphs&, const MissingGlyphs&) = default;
    };
    struct Language {
        std::string code;
        friend bool operator==(const Language&, const Language&) = default;
    };
    struct Reset {
        friend bool operator==(const Reset&, const Reset&) = default;
    };
    std::variant<None, MissingGlyphs, Language, FeatureFilter, FontFeature, SearchOption, Reset> value;

    friend bool operator==(const FilterChoice&, const FilterChoice&) = default;
};

struct FilterMenuEntry {
    // Title, secondary sample, enabled and check mark (none for rows without one).
    MenuItemDescriptor item;
    // The third state, neither on nor off: an excluded advanced filter.
    bool mixed = false;
    // Shown in place of the entry before it while Alt is held.
    bool alternate = false;
    std::string toolTip;
    FilterChoice choice;
    // Rows of the submenu this row opens; empty for a plain row.
    std::vector<FilterMenuEntry> submenu;

    static FilterMenuEntry separator()
    {
        FilterMenuEntry entry;
        entry.item = MenuItemDescriptor::separator();
        return entry;
    }
};

using FilterMenu = std::vector<FilterMenuEntry>;

namespace filtermenus {

// The text the preview-text item tests: the preview's text when it is text
// and not empty; none for the per-font sample, glyphs, one glyph or one
// character, and without a preview.
std::optional<std::string> previewText(const std::optional<DisplayContent>& preview);

FilterMenuEntry missingGlyphsItem(const std::optional<DisplayContent>& preview, bool hideMissingGlyphs);

// `storedCodes` are the languages of the library; none when they cannot be
// read, and the menu then ends after the preview-text item.
FilterMenu languagesMenu(const FilterState& state, const std::optional<DisplayContent>& preview,
                         bool hideMissingGlyphs, const std::optional<std::vector<std::string>>& storedCodes,
                         const std::vector<std::string>& preferredCodes, const LanguageLocalizer& localizer);

// `searchOptions` are the raw values of the scopes in force.
FilterMenu searchOptionsMenu(const std::vector<std::string>& searchOptions);
FilterMenu advancedMenu(const FilterState& state, const std::vector<std::string>& searchOptions);
// The single features of a feature group; empty for a group that is not one.
FilterMenu specificFeaturesMenu(const FilterState& state, std::size_t featureGroup);

// The tool tip of an option button of the bar.
std::string optionToolTip(FilterState::Group group, std::size_t option);

// The filters of the bar that are on, each as the user reads it ("Bold",
// "Variable", "Not Monospaced", a language's name), in the bar's order, then
// the missing-glyphs filter when it is on.
std::vector<std::string> activeFilterNames(const FilterState& state, bool hideMissingGlyphs,
                                           const LanguageLocalizer& localizer);

// Sorts the rows by title, in the order a file manager lists names.
void sortByTitle(FilterMenu& rows);

// Does what choosing a row does; None does nothing.
void apply(FilterState& state, const FilterChoice& choice);

// Whether the two menu buttons show their active look.
bool languagesActive(const FilterState& state, bool hideMissingGlyphs);
bool advancedActive(const FilterState& state);

} // namespace filtermenus

} // namespace glyphora
