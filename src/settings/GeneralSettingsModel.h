#pragma once
// The values of the General pane that do not live in a preference of their
// own: launch at login (the desktop's autostart entry), the theme setting and
// the interface tinting (through the theme manager), and the updater's
// automatic checks. Every setter first announces a change on the pane's
// Settings::Model, then changes the value; the pane then reads all values
// again. Also the option lists of the pane's menus. Main thread only.

#include "settings/SettingsModel.h"
#include "settings/SettingsOption.h"
#include "ui/theme/ThemeManager.h"

#include <cstdint>
#include <memory>

namespace glyphora {

namespace desktop {
class LoginItem;
}

class GeneralSettingsModel {
public:
    // `prefs` and `settings` outlive the model; without a theme manager the
    // theme reads as system and tinting changes are only stored.
    GeneralSettingsModel(Preferences& prefs, const Settings::Model& settings,
                         std::shared_ptr<ThemeManager> themes, std::shared_ptr<desktop::LoginItem> loginItem);

    bool launchAtLogin() const;
    // Registers or removes the autostart entry; a failure is logged as a
    // warning and shows on the next read, as the entry is then as it was.
    void setLaunchAtLogin(bool enabled);

    ThemeManager::ThemeSetting theme() const;
    void setTheme(const ThemeManager::ThemeSetting& setting);

    bool tintInterface() const;
    // Stores the preference, notifies it and applies the theme again.
    void setTintInterface(bool enabled);

    // The updater's own setting (default on): whether it looks for a new
    // version on its own schedule. The updater reads the same key.
    static const Preferences::Key<bool>& automaticallyChecksForUpdates();
    // Whether this copy has an update server to check; without one the
    // check stays off whatever is stored, and updates come from the
    // system's package manager.
    bool canCheckForUpdates() const;
    // Off without an update server.
    bool checkForUpdates() const;
    void setCheckForUpdates(bool enabled);

    // The menus' choices, in the pane's order.
    static Settings::OptionGroups<std::int64_t> cellActionOptions();
    // "Last Detail Tab" (-1), then the family tabs, then the other tabs, each
    // valued by its stored raw value.
    static Settings::OptionGroups<std::int64_t> detailTabOptions();
    static Settings::OptionGroups<bool> dragOptions();
    static Settings::OptionGroups<std::int64_t> quickCollectionOptions();
    static Settings::OptionGroups<ThemeManager::ThemeSetting> themeOptions();

private:
    Preferences& prefs_;
    const Settings::Model& settings_;
    std::shared_ptr<ThemeManager> themes_;
    std::shared_ptr<desktop::LoginItem> loginItem_;
};

} // namespace glyphora
