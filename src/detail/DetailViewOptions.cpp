#include "detail/DetailViewOptions.h"

#include "foundation/Localization.h"

#include <string>

namespace glyphora {

namespace {

ViewMenuItem commandItem(std::string title, ViewAction action, std::string shortcut)
{
    ViewMenuItem item;
    item.title = std::move(title);
    item.action = action;
    item.shortcut = std::move(shortcut);
    return item;
}

// The label without the colon and blank it ends with where it stands
// before a control.
std::string trimmedLabel(std::string label)
{
    const auto isTrimmed = [](char c) { return c == ':' || c == ' '; };
    while (!label.empty() && isTrimmed(label.back()))
        label.pop_back();
    std::size_t start = 0;
    while (start < label.size() && isTrimmed(label[start]))
        ++start;
    return label.substr(start);
}

} // namespace

std::optional<DetailTab> storedPreferredDetail(const Preferences& prefs)
{
    const std::int64_t raw = prefs.integer(Preferences::preferredDetailContentView());
    if (raw < 0 || raw > static_cast<std::int64_t>(DetailTab::info))
        return std::nullopt;
    return static_cast<DetailTab>(raw);
}

std::optional<DetailTab> preferredDetailOf(const ItemValue& value)
{
    if (const auto* tab = std::get_if<DetailTab>(&value))
        return *tab;
    return std::nullopt;
}

ViewMenuItems detailViewOptionsItems(const Preferences& prefs)
{
    const std::optional<DetailTab> preferred = storedPreferredDetail(prefs);

    ViewMenuItem defaultTab;
    defaultTab.title = trimmedLabel(tr("settings.general.details", "Default Detail Tab:",
                                       "label for the detail tab that is shown first when viewing font details"));
    defaultTab.hasSubmenu = true;
    ViewMenuItem last = commandItem(tr("settings.general.details.remember", "Last Detail Tab",
                                       "shows the last chosen tab; this option remembers the detail tab"),
                                    ViewAction::setPreferredDetail, {});
    last.state = preferred ? ItemState::off : ItemState::on;
    defaultTab.submenu.push_back(std::move(last));
    defaultTab.submenu.push_back(ViewMenuItem::separator());
    for (ViewMenuItem& item : detailContentMenuItems(ViewAction::setPreferredDetail, preferred, false)) {
        item.image = {};
        defaultTab.submenu.push_back(std::move(item));
    }

    ViewMenuItem family = commandItem(tr("detail.targetFamily", "Target Family Fonts",
                                         "menu item to apply actions, for example activation, to all family fonts "
                                         "instead of a single font"),
                                      ViewAction::togglePreferTargetFamily, {});
    family.state = prefs.boolValue(Preferences::targetFamilyInDetail()) ? ItemState::on : ItemState::off;

    ViewMenuItem selectionMode = ViewMenu::selectionModeItem();
    selectionMode.image = {};
    return {std::move(defaultTab), std::move(family), ViewMenuItem::separator(), std::move(selectionMode)};
}

ViewMenuItems detailCommandItems()
{
    return {
        commandItem(tr("detail.selectAll", "Select All", "menu item adding the detail's fonts to the Quick Collection"),
                    ViewAction::selectAll, "Ctrl+A"),
        commandItem(tr("detail.deselectAll", "Deselect All",
                       "menu item removing the detail's fonts from the Quick Collection"),
                    ViewAction::deselectAll, "Ctrl+Shift+A"),
        commandItem(tr("detail.quickAttach", "Quick Attach...", "menu item opening the tag popover for the fonts"),
                    ViewAction::quickAttach, "Ctrl+T"),
        commandItem(tr("detail.pair", "Pair...", "menu item opening the pairing studio for the fonts"),
                    ViewAction::pairFonts, {}),
        commandItem(tr("detail.print", "Print...", "menu item printing the detail of the font"), ViewAction::print,
                    "Ctrl+P"),
    };
}

} // namespace glyphora
