#include "settings/qt/GeneralSettingsController.h"

#include "platform/facilities/desktop/LoginItem.h"
#include "settings/qt/SettingsDivider.h"
#include "settings/qt/SettingsOptions.h"
#include "settings/qt/SettingsToggle.h"
#include "ui/base/qt/UiText.h"

#include <QVBoxLayout>

namespace glyphora {

using Settings::preferenceBinding;

GeneralSettingsController::GeneralSettingsController(Preferences& prefs, std::shared_ptr<ThemeManager> themes,
                                                     std::shared_ptr<desktop::LoginItem> loginItem, QWidget* parent)
    : QWidget(parent), model_(prefs, settings_, std::move(themes), std::move(loginItem))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(20, 20, 20, 20);
    const auto& s = settings_;
    auto* model = &model_;

    layout->addWidget(new Settings::Options<std::int64_t>(
        uiText("settings.general.action", "Default Action:", ""), GeneralSettingsModel::cellActionOptions(),
        preferenceBinding(prefs, Preferences::cellActionPrimary(), s), s));
    layout->addWidget(new Settings::Toggle(
        uiText("settings.general.sidebar", "Sidebar:", ""),
        uiText("settings.general.sidebar.swipe", "Sideways scroll shows or hides the sidebar",
               "Setting: a horizontal two-finger scroll on a touchpad (or a sideways wheel) opens and closes the "
               "sidebar"),
        std::nullopt,
        preferenceBinding(prefs, Preferences::gestureExpandSidebar(), s), s));
    layout->addWidget(new Settings::Toggle(
        std::nullopt, uiText("settings.general.sidebar.expand", "Immediately expand sidebar when dragging", ""),
        std::nullopt, preferenceBinding(prefs, Preferences::autoExpandSidebar(), s), s));
    layout->addWidget(new Settings::Options<std::int64_t>(
        uiText("settings.general.details", "Default Detail Tab:",
               "Label for the detail tab that is shown first when viewing font details"),
        GeneralSettingsModel::detailTabOptions(),
        preferenceBinding(prefs, Preferences::preferredDetailContentView(), s), s));
    layout->addWidget(new Settings::Options<bool>(uiText("settings.general.drag", "Drag and Drop:", ""),
                                                  GeneralSettingsModel::dragOptions(),
                                                  preferenceBinding(prefs, Preferences::dragToExport(), s), s));

    layout->addWidget(new Settings::Divider(false));

    layout->addWidget(new Settings::Toggle(
        std::nullopt, uiText("settings.general.launchAtLogin", "Launch at login", ""), std::nullopt,
        {[model] { return model->launchAtLogin(); }, [model](const bool& on) { model->setLaunchAtLogin(on); }}, s));
    layout->addWidget(new Settings::Toggle(
        std::nullopt, uiText("settings.general.background", "Run app in background", ""),
        uiText("settings.general.background.info", "Keeps Glyphora running in the system tray when all its windows are closed.", ""),
        preferenceBinding(prefs, Preferences::backgroundMode(), s), s));
    layout->addWidget(new Settings::Options<std::int64_t>(
        uiText("settings.general.onlaunch", "On Launch:", ""), GeneralSettingsModel::quickCollectionOptions(),
        preferenceBinding(prefs, Preferences::restoreQuickCollection(), s), s));
    layout->addWidget(new Settings::Toggle(
        std::nullopt, uiText("settings.general.rememberTag", "Remember last selected tag", ""), std::nullopt,
        preferenceBinding(prefs, Preferences::rememberLastSelectedTag(), s), s));
    // Without an update server there is nothing to check: the box stays off
    // and says where new versions come from.
    std::optional<QString> updatesInfo;
    if (!model->canCheckForUpdates())
        updatesInfo = uiText("settings.general.updates.packages",
                             "New versions come from your system's package manager.",
                             "Note under the update check when this copy has no update server");
    layout->addWidget(new Settings::Toggle(
        std::nullopt, uiText("settings.general.updates", "Check for updates", ""), updatesInfo,
        {[model] { return model->checkForUpdates(); }, [model](const bool& on) { model->setCheckForUpdates(on); }},
        s, [model] { return model->canCheckForUpdates(); }));
    layout->addWidget(new Settings::Options<ThemeManager::ThemeSetting>(
        uiText("settings.general.theme", "Theme:", ""), GeneralSettingsModel::themeOptions(),
        {[model] { return model->theme(); },
         [model](const ThemeManager::ThemeSetting& setting) { model->setTheme(setting); }},
        s));
    layout->addWidget(new Settings::Toggle(
        std::nullopt, uiText("settings.appearance.interface.tinting", "Tint interface based on preview color", ""),
        std::nullopt,
        {[model] { return model->tintInterface(); }, [model](const bool& on) { model->setTintInterface(on); }}, s));
    layout->addStretch(1);
}

void GeneralSettingsController::refresh()
{
    settings_.announceChange();
}

} // namespace glyphora
