#include "window/PreviewChoices.h"

#include "foundation/Preferences.h"

namespace glyphora {

namespace {

ViewMenuItems viewItems(const std::vector<PreviewChooser::Item>& items, std::vector<PreviewChooser::Item>& choices,
                        ViewAction optionsAction, const std::string& shortcut)
{
    using Kind = PreviewChooser::Item::Kind;
    ViewMenuItems made;
    for (const PreviewChooser::Item& item : items) {
        if (item.kind == Kind::separator) {
            made.push_back(ViewMenuItem::separator());
            continue;
        }
        ViewMenuItem row;
        row.title = item.title;
        row.alternate = item.alternate;
        if (item.kind == Kind::submenu) {
            row.hasSubmenu = true;
            row.submenu = viewItems(item.submenu, choices, optionsAction, shortcut);
        } else if (item.action == PreviewChooser::Action::ownerAction) {
            row.action = optionsAction;
            row.shortcut = shortcut;
        } else {
            row.state = item.checked ? ItemState::on : ItemState::off;
            choices.push_back(item);
            row.choice = static_cast<int>(choices.size());
        }
        made.push_back(std::move(row));
    }
    return made;
}

MenuEntries menuEntries(const std::vector<PreviewChooser::Item>& items, std::vector<PreviewChooser::Item>& choices,
                        const std::string& command)
{
    using Kind = PreviewChooser::Item::Kind;
    MenuEntries made;
    for (const PreviewChooser::Item& item : items) {
        if (item.kind == Kind::separator) {
            made.push_back(MenuEntry::separator());
            continue;
        }
        if (item.kind == Kind::submenu) {
            made.push_back(MenuEntry::withSubmenu(item.title, menuEntries(item.submenu, choices, command)));
            continue;
        }
        choices.push_back(item);
        MenuEntry row = MenuEntry::item(item.title, command, static_cast<int>(choices.size()));
        row.state = item.checked ? MenuState::on : MenuState::off;
        row.enabled = item.enabled;
        if (item.alternate)
            row.alternateModifiers = MenuModifier::alt;
        made.push_back(std::move(row));
    }
    return made;
}

void performChoice(PreviewChooser& chooser, const std::vector<PreviewChooser::Item>& choices, int choice)
{
    if (choice < 1 || static_cast<std::size_t>(choice) > choices.size())
        return;
    chooser.perform(choices[static_cast<std::size_t>(choice) - 1]);
}

} // namespace

PreviewChoices::PreviewChoices(Preferences& prefs, std::function<void(const DisplayContent&)> apply)
    : chooser_(prefs, std::move(apply), std::nullopt, /*showRate*/ false)
{
}

void PreviewChoices::setCurrentContent(const DisplayContent& content)
{
    chooser_.currentContent = content;
}

ViewMenuItems PreviewChoices::makeMenu(ViewAction optionsAction, const std::string& shortcut)
{
    viewChoices_.clear();
    return viewItems(chooser_.makeMenu(/*withOwnerAction*/ true, shortcut), viewChoices_, optionsAction, shortcut);
}

void PreviewChoices::perform(int choice)
{
    performChoice(chooser_, viewChoices_, choice);
}

MenuEntries PreviewChoices::fontMenuEntries(const std::string& command)
{
    fontChoices_.clear();
    MenuEntries entries{MenuEntry::separator()};
    for (MenuEntry& entry : menuEntries(chooser_.makeMenu(/*withOwnerAction*/ false, ""), fontChoices_, command))
        entries.push_back(std::move(entry));
    return entries;
}

void PreviewChoices::performFontMenuChoice(int choice)
{
    performChoice(chooser_, fontChoices_, choice);
}

} // namespace glyphora
