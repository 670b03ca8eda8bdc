#include "settings/GeneralSettingsModel.h"

#include "detail/DetailControlling.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "platform/facilities/desktop/LoginItem.h"
#include "navigation/ViewMenu.h"

namespace glyphora {

GeneralSettingsModel::GeneralSettingsModel(Preferences& prefs, const Settings::Model& settings,
                                           std::shared_ptr<ThemeManager> themes,
                                           std::shared_ptr<desktop::LoginItem> loginItem)
    : prefs_(prefs), settings_(settings), themes_(std::move(themes)), loginItem_(std::move(loginItem))
{
}

bool GeneralSettingsModel::launchAtLogin() const
{
    return loginItem_ && loginItem_->status() == desktop::LoginItem::Status::enabled;
}

void GeneralSettingsModel::setLaunchAtLogin(bool enabled)
{
    settings_.announceChange();
    if (!loginItem_)
        return;
    try {
        if (enabled)
            loginItem_->registerItem();
        else
            loginItem_->unregisterItem();
    } catch (const std::exception& error) {
        Support::logger().warning(
            {std::string("Failed to ") + (enabled ? "enable" : "disable") + " launch at login", error.what()});
    }
}

ThemeManager::ThemeSetting GeneralSettingsModel::theme() const
{
    return themes_ ? themes_->themeName() : ThemeManager::ThemeSetting::system();
}

void GeneralSettingsModel::setTheme(const ThemeManager::ThemeSetting& setting)
{
    settings_.announceChange();
    if (themes_)
        themes_->set(setting);
}

bool GeneralSettingsModel::tintInterface() const
{
    return prefs_.boolValue(Preferences::displayInterfaceTinting());
}

void GeneralSettingsModel::setTintInterface(bool enabled)
{
    settings_.announceChange();
    prefs_.set(enabled, Preferences::displayInterfaceTinting());
    if (themes_)
        themes_->apply();
}

const Preferences::Key<bool>& GeneralSettingsModel::automaticallyChecksForUpdates()
{
    return Preferences::checkForUpdates();
}

bool GeneralSettingsModel::canCheckForUpdates() const
{
    return !prefs_.string(Preferences::updateServerURL()).empty();
}

bool GeneralSettingsModel::checkForUpdates() const
{
    return canCheckForUpdates() && prefs_.boolValue(automaticallyChecksForUpdates());
}

void GeneralSettingsModel::setCheckForUpdates(bool enabled)
{
    settings_.announceChange();
    prefs_.set(enabled, automaticallyChecksForUpdates());
}

Settings::OptionGroups<std::int64_t> GeneralSettingsModel::cellActionOptions()
{
    return {{
        {tr("settings.general.action.select", "Click font to select"), 0, std::nullopt},
        {tr("settings.general.action.details", "Click font to view details"), 1, std::nullopt},
        {tr("settings.general.action.collect", "Click font to collect"), 2, std::nullopt},
    }};
}

Settings::OptionGroups<std::int64_t> GeneralSettingsModel::detailTabOptions()
{
    Settings::OptionGroups<std::int64_t> groups{
        {{tr("settings.general.details.remember", "Last Detail Tab",
             "Show the last chosen tab when viewing font details (this option remembers the detail tab)"),
          -1, std::nullopt}}};
    for (const auto& group : groupSwitcherItems({allDetails.begin(), allDetails.end()})) {
        std::vector<Settings::Option<std::int64_t>> options;
        for (Detail detail : group)
            options.push_back({detailTitle(detail), detailRawValue(detail), std::nullopt});
        groups.push_back(std::move(options));
    }
    return groups;
}

Settings::OptionGroups<bool> GeneralSettingsModel::dragOptions()
{
    return {{
        {tr("settings.general.drag.export", "Drop fonts as font files",
            "Dragging fonts out of the window gives the file manager (and other programs) the font files"),
         true, std::nullopt},
        {tr("settings.general.drag.fontSwitch", "Drop fonts onto selected text to set its font",
            "Dragging fonts onto another program sets the font of the text selected there"),
         false, std::nullopt},
    }};
}

Settings::OptionGroups<std::int64_t> GeneralSettingsModel::quickCollectionOptions()
{
    return {{
        {tr("settings.general.quickCollection.none", "Restore Quick Collection"), 0, std::nullopt},
        {tr("settings.general.quickCollection.single", "Save Quick Collection to tag"), 1, std::nullopt},
        {tr("settings.general.quickCollection.clear", "Clear Quick Collection"), 2, std::nullopt},
    }};
}

Settings::OptionGroups<ThemeManager::ThemeSetting> GeneralSettingsModel::themeOptions()
{
    std::vector<Settings::Option<ThemeManager::ThemeSetting>> options;
    for (const auto& setting : ThemeManager::ThemeSetting::allCases())
        options.push_back({setting.title(), setting, std::nullopt});
    return {options};
}

} // namespace glyphora
