#pragma once
// The items of the Typography menu, as data: one submenu per feature group
// (the features a user can switch, subgroups ending in separators), the
// Language submenu with the OpenType language systems named in the user's
// language, and Reset to Defaults. The states follow a preview's
// DisplayFeatures; a group with an item on shows the mixed state.
// Main thread only (the groups' names are looked up on first use).

#include "parsing/DataReaderTypes.h"
#include "parsing/DisplayFeatures.h"
#include "parsing/FeatureGroup.h"
#include "navigation/ViewMenu.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class TypographyMenu {
public:
    // Names a language code for the user; none when it cannot.
    struct LanguageNames {
        std::function<std::optional<std::string>(const std::string& code)> language;
        // The name of the code's script part.
        std::function<std::optional<std::string>(const std::string& code)> script;
    };

    // The nine groups the menu offers, in order, filtered: registered
    // features that shaping applies on its own are dropped, the script
    // groups merged into one, empty subgroups and groups dropped.
    static std::vector<FeatureGroup> menuGroups();
    static FeatureGroup filtered(const FeatureGroup& group);

    // The group items, the Language item, a separator and Reset to Defaults.
    static ViewMenuItems items(const std::vector<DataReaderTypes::LangSysTag>& languages,
                               const LanguageNames& names);
    // The same over the program's reference data and the user's locale.
    static ViewMenuItems items();

    static ViewMenuItem featureItem(const DisplayFeature& feature);
    // Items only for entries with an ISO code, sorted by title.
    static ViewMenuItems languageItems(const std::vector<DataReaderTypes::LangSysTag>& languages,
                                       const LanguageNames& names);

    // Whether an item carrying `value` is on for the features: a feature when
    // enabled or required, a language when it is the features' language.
    // None for an item whose value is neither (it is left alone).
    static std::optional<bool> isOn(const ItemValue& value, const DisplayFeatures& features);
    // A group or the Language item: mixed when any child is on.
    static ItemState parentState(const std::vector<bool>& childrenOn);
    // Sets every state of `items` (as made by items()) for the features.
    static void update(ViewMenuItems& items, const DisplayFeatures& features);
};

} // namespace glyphora
