#include "detail/DetailViewOptions.h"

#include "foundation/Localization.h"

#include <string>

namespace glyphora {

namespace {

// `marked`: the title marks its access key; the others get free letters
// where their menu has some.
ViewMenuItem commandItem(std::string title, ViewAction action, std::string shortcut, bool marked = false)
{
    ViewMenuItem item;
    item.title = std::move(title);
    item.marked = marked;
    item.action = action;
    item.shortcut = std::move(shortcut);
    return item;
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
    defaultTab.title = tr("view.menu.defaultDetail", "D&efault Detail Tab",
                          "menu item holding the detail tab that is shown first when viewing font details, its letter "
                          "underlined");
    defaultTab.marked = true;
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

    ViewMenuItem family = commandItem(tr("detail.targetFamily", "Tar&get Family Fonts",
                                         "menu item to apply actions, for example activation, to all family fonts "
                                         "instead of a single font"),
                                      ViewAction::togglePreferTargetFamily, {}, true);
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
        commandItem(tr("detail.quickAttach", "&Quick Attach...", "menu item opening the tag popover for the fonts"),
                    ViewAction::quickAttach, "Ctrl+T", true),
        commandItem(tr("detail.pair", "Pair...", "menu item opening the pairing studio for the fonts"),
                    ViewAction::pairFonts, {}),
        commandItem(tr("detail.print", "Print...", "menu item printing the detail of the font"), ViewAction::print,
                    "Ctrl+P"),
    };
}

} // namespace glyphora
