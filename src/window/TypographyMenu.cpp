#include "window/TypographyMenu.h"

#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"
#include "library/LanguageLocalizer.h"
#include "parsing/DataReader.h"

#include <algorithm>
#include <map>
#include <cstdio>

namespace glyphora {

namespace {

bool isOffered(const DisplayFeature& feature)
{
    auto ot = feature.otFeature();
    if (!ot)
        return true;
    return ot->usage() == OTFeature::Usage::optional || ot->usage() == OTFeature::Usage::onByDefault;
}

std::string currentLocale()
{
    const auto codes = LanguageLocalizer::preferredLanguageCodes();
    return codes.empty() ? std::string("en") : codes.front();
}

} // namespace

FeatureGroup TypographyMenu::filtered(const FeatureGroup& group)
{
    FeatureGroup result{group.displayName, {}};
    for (const auto& subGroup : group.subGroups) {
        std::vector<DisplayFeature> kept;
        std::copy_if(subGroup.begin(), subGroup.end(), std::back_inserter(kept), isOffered);
        if (!kept.empty())
            result.subGroups.push_back(std::move(kept));
    }
    return result;
}

std::vector<FeatureGroup> TypographyMenu::menuGroups()
{
    // The script-specific subgroups (CJK, cursive, Indic) read as one list here.
    FeatureGroup scripts{FeatureGroup::scriptSpecific().displayName, {{}}};
    for (const auto& subGroup : FeatureGroup::scriptSpecific().subGroups)
        scripts.subGroups.front().insert(scripts.subGroups.front().end(), subGroup.begin(), subGroup.end());

    std::vector<FeatureGroup> groups;
    for (const FeatureGroup* group :
         {&FeatureGroup::ligatures(), &FeatureGroup::figures(), &FeatureGroup::ordinals(), &FeatureGroup::alternates(),
          &FeatureGroup::fractions(), &FeatureGroup::capitals(), &FeatureGroup::math(), &FeatureGroup::spacing(),
          static_cast<const FeatureGroup*>(&scripts)}) {
        FeatureGroup kept = filtered(*group);
        if (!kept.subGroups.empty())
            groups.push_back(std::move(kept));
    }
    return groups;
}

ViewMenuItem TypographyMenu::featureItem(const DisplayFeature& feature)
{
    ViewMenuItem item;
    item.title = feature.displayName();
    item.action = ViewAction::toggleTypographicFeature;
    item.value = feature;
    // The tag ("liga", "ss03"), or "type selector" for an AAT setting.
    item.toolTip = feature.rawValue();
    return item;
}

ViewMenuItems TypographyMenu::languageItems(const std::vector<DataReaderTypes::LangSysTag>& languages,
                                            const LanguageNames& names)
{
    ViewMenuItems items;
    for (const auto& language : languages) {
        if (!language.iso)
            continue;
        const std::string& code = language.iso->rawValue;
        std::optional<std::string> title;
        if (code.rfind("und-", 0) == 0 && names.script)
            title = names.script(code);
        if (!title && names.language)
            title = names.language(code);
        ViewMenuItem item;
        item.title = title.value_or(language.name);
        item.action = ViewAction::toggleTypographicLanguage;
        item.value = language;
        item.toolTip = language.langSysTag.rawValue + " - " + language.name;
        items.push_back(std::move(item));
    }
    // Language systems that share a language (Khanty's three dialects, two
    // ways of writing one language) would read alike: each such title also
    // names its system, by its own name when that tells it apart, else by tag.
    std::map<std::string, int> uses;
    for (const ViewMenuItem& item : items)
        ++uses[item.title];
    for (ViewMenuItem& item : items) {
        if (uses[item.title] < 2)
            continue;
        const auto& language = std::get<DataReaderTypes::LangSysTag>(item.value);
        std::string tag = language.langSysTag.rawValue;
        while (!tag.empty() && tag.back() == ' ')
            tag.pop_back();
        const std::string detail = !language.name.empty() && language.name != item.title ? language.name : tag;
        item.title += " (" + detail + ")";
    }
    std::map<std::string, int> named;
    for (const ViewMenuItem& item : items)
        ++named[item.title];
    for (ViewMenuItem& item : items) {
        if (named[item.title] < 2)
            continue;
        std::string tag = std::get<DataReaderTypes::LangSysTag>(item.value).langSysTag.rawValue;
        while (!tag.empty() && tag.back() == ' ')
            tag.pop_back();
        item.title.insert(item.title.size() - 1, ", " + tag);
    }
    std::stable_sort(items.begin(), items.end(), [](const ViewMenuItem& a, const ViewMenuItem& b) {
        return localizedStandardCompare(a.title, b.title) < 0;
    });
    return items;
}

ViewMenuItems TypographyMenu::items(const std::vector<DataReaderTypes::LangSysTag>& languages,
                                    const LanguageNames& names)
{
    ViewMenuItems items;
    for (const FeatureGroup& group : menuGroups()) {
        ViewMenuItem groupItem;
        groupItem.title = group.displayName;
        groupItem.hasSubmenu = true;
        for (const auto& subGroup : group.subGroups) {
            for (const DisplayFeature& feature : subGroup)
                groupItem.submenu.push_back(featureItem(feature));
            if (group.subGroups.size() > 1)
                groupItem.submenu.push_back(ViewMenuItem::separator());
        }
        items.push_back(std::move(groupItem));
    }
    ViewMenuItem language;
    language.marked = true;
    language.title = tr("layoutfeatures.language", "&Language",
                        "Language for OpenType locl layout feature in Typography menu");
    language.hasSubmenu = true;
    language.submenu = languageItems(languages, names);
    items.push_back(std::move(language));
    items.push_back(ViewMenuItem::separator());

    ViewMenuItem reset;
    reset.title = tr("layoutfeatures.reset", "&Reset to Defaults", "Reset layout features to defaults in Typography menu");
    reset.marked = true;
    reset.action = ViewAction::resetTypographicFeatures;
    reset.image.iconName = "edit-clear";
    items.push_back(std::move(reset));
    return items;
}

ViewMenuItems TypographyMenu::items()
{
    auto localizer = std::make_shared<LanguageLocalizer>(currentLocale());
    LanguageNames names{[localizer](const std::string& code) { return localizer->localizedName(code); },
                        [localizer](const std::string& code) { return localizer->localizedScriptName(code); }};
    return items(DataReader::sharedLangSysTags(), names);
}

std::optional<bool> TypographyMenu::isOn(const ItemValue& value, const DisplayFeatures& features)
{
    if (const auto* feature = std::get_if<DisplayFeature>(&value))
        return features.enabledFeatures.count(*feature) > 0 || DisplayFeatures::requiredFeatures().count(*feature) > 0;
    if (const auto* language = std::get_if<DataReaderTypes::LangSysTag>(&value))
        return features.language && *features.language == *language;
    return std::nullopt;
}

ItemState TypographyMenu::parentState(const std::vector<bool>& childrenOn)
{
    return std::find(childrenOn.begin(), childrenOn.end(), true) != childrenOn.end() ? ItemState::mixed
                                                                                        : ItemState::off;
}

void TypographyMenu::update(ViewMenuItems& items, const DisplayFeatures& features)
{
    auto apply = [&](ViewMenuItem& item) -> std::optional<bool> {
        auto on = isOn(item.value, features);
        if (on)
            item.state = *on ? ItemState::on : ItemState::off;
        return on;
    };
    for (ViewMenuItem& item : items) {
        if (!item.hasSubmenu) {
            apply(item);
            continue;
        }
        std::vector<bool> children;
        for (ViewMenuItem& child : item.submenu)
            if (auto on = apply(child))
                children.push_back(*on);
        item.state = parentState(children);
    }
}

} // namespace glyphora
