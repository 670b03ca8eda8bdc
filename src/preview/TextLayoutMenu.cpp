#include "preview/TextLayoutMenu.h"

#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/TextHelpers.h"

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace glyphora {

namespace {

struct MenuTitles {
    std::string newLayout = tr("detail.text.new", "New Layout", "Create a new text layout");
    std::string duplicate = tr("detail.text.duplicate", "Duplicate Layout", "Duplicate the current text layout");
    std::string revert = tr("detail.text.revert", "Revert Layout", "Submenu for reverting layout to previous version");
    std::string remove = tr("detail.text.remove", "Remove Layout", "Remove a custom layout");
    std::string reset =
        tr("detail.text.reset", "Reset to Original", "Reset a customized app layout to its original layout");
    std::string removeVersions =
        tr("detail.text.remove.versions", "Remove Versions", "Remove version history of a layout");
    std::string empty = tr("detail.text.custom.empty", "No Custom Layouts", "Custom layouts menu is empty");
    std::string manage = tr("detail.text.custom.edit", "Manage Layouts...",
                            "Custom layouts menu edit layouts action (opens the folder in the file manager)");
};

const MenuTitles& titles()
{
    static const MenuTitles value;
    return value;
}

std::string formatVersionDate(std::chrono::system_clock::time_point date)
{
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort));
    const double ms = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
    if (!format)
        return std::to_string(static_cast<long long>(ms / 1000));
    icu::UnicodeString text;
    format->format(ms, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

TextLayoutMenu::Item separator()
{
    TextLayoutMenu::Item item;
    item.kind = TextLayoutMenu::Item::Kind::separator;
    return item;
}

TextLayoutMenu::Item command(std::string title, TextLayoutMenu::Command command, std::string icon)
{
    TextLayoutMenu::Item item;
    item.title = std::move(title);
    item.command = command;
    item.icon = std::move(icon);
    return item;
}

} // namespace

TextLayoutMenu::TextLayoutMenu(TextLayoutProvider& provider, Alerting& alerter, Callbacks callbacks)
    : provider_(provider), alerter_(alerter), callbacks_(std::move(callbacks))
{
}

std::vector<TextLayout::ID> TextLayoutMenu::customLayoutIDs()
{
    std::vector<TextLayout::ID> ids;
    for (const auto& layout : provider_.availableLayouts())
        ids.push_back(layout.id);
    std::stable_sort(ids.begin(), ids.end(), [](const TextLayout::ID& a, const TextLayout::ID& b) {
        return localizedStandardCompare(a.name, b.name) < 0;
    });
    return ids;
}

TextLayoutMenu::Item TextLayoutMenu::layoutItem(const TextLayout::ID& id, const TextLayout::ID& selected) const
{
    Item item;
    item.title = id.userFriendlyName.value_or(id.name);
    item.command = Command::setLayout;
    item.id = id;
    item.checked = id.name == selected.name;
    return item;
}

std::vector<TextLayoutMenu::Item> TextLayoutMenu::makeMenu(bool includingPrimary, const TextLayout::ID& selected)
{
    std::vector<Item> menu;
    if (includingPrimary) {
        for (const auto& id : TextLayout::primaryLayoutIDs())
            menu.push_back(layoutItem(id, selected));
        menu.push_back(separator());
    }
    for (const auto& id : TextLayout::secondaryLayoutIDs())
        menu.push_back(layoutItem(id, selected));
    menu.push_back(separator());
    const auto custom = customLayoutIDs();
    for (const auto& id : custom)
        menu.push_back(layoutItem(id, selected));
    if (custom.empty()) {
        Item placeholder;
        placeholder.kind = Item::Kind::placeholder;
        placeholder.title = titles().empty;
        placeholder.enabled = false;
        menu.push_back(placeholder);
    }
    menu.push_back(separator());
    menu.push_back(command(titles().newLayout, Command::newLayout, "list-add"));
    menu.push_back(command(titles().duplicate, Command::duplicateLayout, "edit-copy"));
    menu.push_back(makeRevertItem(selected));
    Item manage = command(titles().manage, Command::manageCustomLayouts, "folder-open");
    manage.id = selected;
    menu.push_back(manage);
    return menu;
}

TextLayoutMenu::Item TextLayoutMenu::makeRevertItem(const TextLayout::ID& selected)
{
    Item revert;
    revert.kind = Item::Kind::submenu;
    revert.title = titles().revert;
    revert.icon = "document-revert";
    auto versions = provider_.versions(selected);
    bool hasVersions = false;
    if (versions) {
        for (const auto& version : versions->versions()) {
            if (!version.modificationDate)
                continue;
            Item item;
            item.title = formatVersionDate(*version.modificationDate);
            item.command = Command::revertLayout;
            item.id = selected;
            item.version = version;
            item.checked = versions->isCurrent(version);
            revert.submenu.push_back(item);
        }
        hasVersions = !versions->versions().empty();
    }
    revert.submenu.push_back(separator());
    Item remove = command(selected.userFriendlyName ? titles().reset : titles().remove, Command::removeLayout,
                          "edit-delete");
    remove.id = selected;
    revert.submenu.push_back(remove);
    Item removeVersions = command(titles().removeVersions, Command::removeVersions, "list-remove");
    removeVersions.id = selected;
    removeVersions.alternate = true;
    removeVersions.enabled = hasVersions;
    revert.submenu.push_back(removeVersions);
    return revert;
}

void TextLayoutMenu::perform(const Item& item)
{
    if (!item.command)
        return;
    switch (*item.command) {
    case Command::setLayout:
        if (!item.id) {
            Logger::error({"Could not get custom layout title"});
            return;
        }
        if (callbacks_.onSetLayout)
            callbacks_.onSetLayout(*item.id);
        return;
    case Command::newLayout:
        if (callbacks_.onNewLayout)
            callbacks_.onNewLayout();
        return;
    case Command::duplicateLayout:
        if (callbacks_.onDuplicateLayout)
            callbacks_.onDuplicateLayout();
        return;
    case Command::manageCustomLayouts:
        if (callbacks_.manageLayouts) {
            callbacks_.manageLayouts();
            return;
        }
        try {
            const auto url = provider_.revealURL(item.id);
            if (callbacks_.reveal)
                callbacks_.reveal(url);
        } catch (const ErrorBase& error) {
            Logger::warning({"Could not show custom layout directory", error.message()});
        }
        return;
    case Command::revertLayout:
        if (!item.id || !item.version)
            return;
        try {
            provider_.revert(*item.id, *item.version);
            if (callbacks_.onSetLayout)
                callbacks_.onSetLayout(*item.id);
        } catch (const ErrorBase& error) {
            // The version by its modification date, in seconds since 1970.
            const auto& modified = item.version->modificationDate;
            const std::optional<long long> date =
                modified ? std::optional<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                                        modified->time_since_epoch())
                                                        .count())
                         : std::nullopt;
            Logger::warning({"Could not revert layout", item.id->name, date, error.message()});
        }
        return;
    case Command::removeVersions:
        if (!item.id)
            return;
        try {
            provider_.removeVersions(*item.id);
        } catch (const ErrorBase& error) {
            Logger::warning({"Could not remove versions", item.id->name, error.message()});
        }
        return;
    case Command::removeLayout:
        if (item.id)
            removeLayout(*item.id);
        return;
    }
}

void TextLayoutMenu::removeLayout(const TextLayout::ID& id)
{
    askRemoval(provider_, alerter_, id, callbacks_.onSetLayout);
}

void TextLayoutMenu::askRemoval(TextLayoutProvider& provider, Alerting& alerter, const TextLayout::ID& id,
                                std::function<void(const TextLayout::ID&)> onRemoved)
{
    Alert confirm;
    confirm.style = Alert::Style::warning;
    confirm.messageText = tr("detail.text.remove.title", "Are you sure you want to remove this custom layout?",
                             "Confirmation title to remove the current layout");
    confirm.informativeText = tr("detail.text.remove.message", "Your adjustments and version history will be removed.",
                                 "Confirmation message to remove the current layout");
    confirm.buttons = {titles().remove, tr("confirm.cancel", "Cancel")};
    confirm.destructiveButton = 0;
    confirm.defaultButton = 1;
    // The answer may come after the asking menu or dialog is gone (a sheet
    // outlives the menu): the closure holds only what outlives both.
    auto onSetLayout = std::move(onRemoved);
    alerter.show(confirm, std::nullopt, [&provider, &alerter, onSetLayout, id](AlertResponse response) {
        if (response.code != AlertResponse::firstButton)
            return;
        Logger::info({"Removing layout", id.name});
        try {
            provider.remove(id);
        } catch (const ErrorBase& error) {
            Logger::warning({"Could not remove layout", id.name, error.message()});
            Alert failed;
            failed.style = Alert::Style::warning;
            failed.messageText = tr("detail.text.remove.fail", "Could not remove layout",
                                    "Alert title to inform that removing the layout failed");
            failed.informativeText = error.message();
            alerter.show(failed, std::nullopt, [](AlertResponse) {});
            return;
        }
        if (onSetLayout)
            onSetLayout(id);
    });
}

} // namespace glyphora
