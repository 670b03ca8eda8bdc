#include "navigation/ViewMenu.h"

#include "foundation/Localization.h"
#include "ui/theme/ImageResource.h"

#include <algorithm>
#include <array>

namespace glyphora {

namespace {

ViewMenuItem makeItem(std::string title, std::optional<ViewAction> action, std::string shortcut, ViewMenuImage image)
{
    ViewMenuItem item;
    item.title = std::move(title);
    // The View menu's own titles mark their access keys.
    item.marked = true;
    item.action = action;
    item.shortcut = std::move(shortcut);
    item.image = std::move(image);
    return item;
}

ItemState stateOf(bool on)
{
    return on ? ItemState::on : ItemState::off;
}

ViewMenuItem layoutItem(std::string title, Overview::Display display, const char* shortcut, const char* icon)
{
    ViewMenuItem item = makeItem(std::move(title), ViewAction::toggleOverview, shortcut, {icon, {}});
    item.value = display;
    item.state = stateOf(Overview::display(Preferences::shared()) == display);
    return item;
}

ViewMenuItem optionItem(std::string title, DisplayOptions::Member member, const char* shortcut, const char* icon)
{
    ViewMenuItem item = makeItem(std::move(title), ViewAction::toggleViewOption, shortcut, {icon, {}});
    item.value = DisplayOptions{member};
    return item;
}

} // namespace

std::vector<std::string> plusKeyAlternatives(const KeyCode::Table& layout)
{
    std::vector<std::string> alternatives;
    for (std::string& base : KeyCode::baseCharacters("+", layout))
        if (std::find(alternatives.begin(), alternatives.end(), base) == alternatives.end())
            alternatives.push_back(std::move(base));
    return alternatives;
}

ViewMenuItem ViewMenu::gridItem()
{
    return layoutItem(tr("view.overview.grid", "as &Grid", "View menu display font previews in grid"),
                      Overview::Display::grid, "Ctrl+1", "view-grid");
}

ViewMenuItem ViewMenu::columnItem()
{
    return layoutItem(tr("view.overview.column", "as &Column", "View menu display font previews in single column"),
                      Overview::Display::column, "Ctrl+2", "view-split-top-bottom");
}

ViewMenuItem ViewMenu::listItem()
{
    return layoutItem(tr("view.overview.list", "as &List", "View menu display fonts as list with tabular meta data"),
                      Overview::Display::list, "Ctrl+3", "view-list");
}

ViewMenuItem ViewMenu::collapseFamiliesItem()
{
    ViewMenuItem item = makeItem(tr("view.collapse-families", "G&roup by Family", "View menu collapse families"),
                                 ViewAction::toggleGridPreference, "Alt+G", {"view-group", {}});
    item.value = PreferenceKeyRef{&Preferences::collapseFamilies()};
    item.state = stateOf(Preferences::shared().boolValue(Preferences::collapseFamilies()));
    return item;
}

ViewMenuItem ViewMenu::orderingItem(Ordering::Key key, const Ordering& current)
{
    ViewMenuItem item = makeItem(Ordering::menuTitle(key), ViewAction::changeOrdering, {}, {});
    // The columns' titles: the menu gives them free letters.
    item.marked = false;
    item.value = key;
    item.state = stateOf(current.key == key);
    return item;
}

ViewMenuItem ViewMenu::sortingItem()
{
    ViewMenuItem item = makeItem(tr("view.menu.sort", "Sor&t by", "View menu sorting, its letter underlined"), std::nullopt, {}, {"view-sort", {}});
    item.hasSubmenu = true;
    const Ordering current = Ordering::saved();
    for (Ordering::Key key : Ordering::allKeys())
        item.submenu.push_back(orderingItem(key, current));
    return item;
}

ViewMenuItem ViewMenu::selectionModeItem()
{
    ViewMenuItem item =
        makeItem(tr("view.selection-mode", "Selection Mode", "Change primary font click action preference"),
                 ViewAction::toggleSelectionMode, {}, {"input-mouse", {}});
    item.value = PreferenceKeyRef{&Preferences::cellActionPrimary()};
    item.state = stateOf(Preferences::shared().integer(Preferences::cellActionPrimary()) == 0);
    return item;
}

ViewMenuItem ViewMenu::alignmentChoice(DisplayConfig::Alignment alignment)
{
    static const std::array<const char*, 3> icons{"format-justify-left", "format-justify-center",
                                                  "format-justify-right"};
    std::string title;
    switch (alignment) {
    case DisplayConfig::Alignment::left: title = tr("view.alignment.left", "Left"); break;
    case DisplayConfig::Alignment::center: title = tr("view.alignment.center", "Center"); break;
    case DisplayConfig::Alignment::right: title = tr("view.alignment.right", "Right"); break;
    }
    ViewMenuItem item = makeItem(std::move(title), ViewAction::changeAlignment, {},
                                 {icons[static_cast<std::size_t>(alignment)], {}});
    // Shared with the preview options' buttons: the menu gives them free letters.
    item.marked = false;
    item.value = alignment;
    return item;
}

ViewMenuItem ViewMenu::alignmentItem()
{
    ViewMenuItem item = makeItem(tr("view.menu.alignment", "&Alignment", "View menu alignment, its letter underlined"), std::nullopt, {},
                                 {"format-justify-left", {}});
    item.tag = alignmentTag;
    item.hasSubmenu = true;
    for (DisplayConfig::Alignment alignment : DisplayConfig::allAlignments)
        item.submenu.push_back(alignmentChoice(alignment));
    return item;
}

ViewMenuItem ViewMenu::autoSizeItem()
{
    return optionItem(tr("view.menu.autosize", "Auto Si&ze", "View menu auto size, its letter underlined"), DisplayOptions::autoSize, "Alt+A",
                      "zoom-fit-best");
}

ViewMenuItem ViewMenu::metricsItem()
{
    return optionItem(tr("view.menu.metrics", "&Metrics", "View menu show metrics, its letter underlined"), DisplayOptions::metrics, "Alt+M",
                      "measure");
}

ViewMenuItem ViewMenu::fontSmoothingItem()
{
    return optionItem(tr("view.menu.fontsmoothing", "Font Smoot&hing", "View menu font smoothing, its letter underlined"),
                      DisplayOptions::fontSmoothing, "Alt+S", "draw-freehand");
}

ViewMenuItem ViewMenu::outlinedTextItem()
{
    return optionItem(tr("view.menu.outlined", "&Outlined Text", "View menu show outlined text, its letter underlined"), DisplayOptions::outlined,
                      "Alt+O", "draw-circle");
}

ViewMenuItem ViewMenu::underlinedTextItem()
{
    return optionItem(tr("view.menu.underline", "&Underlined Text", "View menu show underlined text, its letter underlined"),
                      DisplayOptions::underline, "Alt+U", "format-text-underline");
}

ViewMenuItem ViewMenu::increaseSizeItem()
{
    return makeItem(tr("view.size.increase", "&Increase Font Size", "View menu increase font size"),
                    ViewAction::increaseSize, "Ctrl++", {"zoom-in", {}});
}

ViewMenuItems ViewMenu::increaseTrackingItems(const KeyCode::Table& layout)
{
    const std::string title = tr("view.tracking.increase", "&Increase Tracking", "View menu increase tracking");
    ViewMenuItem item = makeItem(title, ViewAction::increaseTracking, "Alt++", {{}, ImageResource::symbolTrackingIncrease.name});
    item.alternate = true;
    ViewMenuItems items{item};
    for (const std::string& key : plusKeyAlternatives(layout)) {
        // Alt with a digit chooses a numbered row of View › Source: where "+"
        // is typed on a digit's key (Swiss layouts: Shift+1) a twin there
        // would make both keys ambiguous, and neither would act.
        if (key.size() == 1 && key[0] >= '0' && key[0] <= '9')
            continue;
        ViewMenuItem twin = makeItem(title, ViewAction::increaseTracking, "Alt+" + key, {});
        twin.hidden = true;
        items.push_back(std::move(twin));
    }
    return items;
}

ViewMenuItem ViewMenu::decreaseSizeItem()
{
    return makeItem(tr("view.size.decrease", "&Decrease Font Size", "View menu decrease font size"),
                    ViewAction::decreaseSize, "Ctrl+-", {"zoom-out", {}});
}

ViewMenuItem ViewMenu::decreaseTrackingItem()
{
    ViewMenuItem item = makeItem(tr("view.tracking.decrease", "&Decrease Tracking", "View menu decrease tracking"),
                                 ViewAction::decreaseTracking, "Alt+-", {{}, ImageResource::symbolTrackingDecrease.name});
    item.alternate = true;
    return item;
}

ViewMenuItem ViewMenu::showColorsItem()
{
    return makeItem(tr("view.menu.colors", "Sho&w Colors", "View menu show colors, its letter underlined"), ViewAction::showPreviewColors,
                    "Ctrl+Shift+C", {"preferences-desktop-color", {}});
}

ViewMenuItem ViewMenu::resetColorsItem()
{
    ViewMenuItem item = makeItem(tr("view.colors.reset", "R&eset Colors", "View menu reset colors"),
                                 ViewAction::resetPreviewColors, "Ctrl+Alt+Shift+C", {"edit-clear", {}});
    item.alternate = true;
    return item;
}

ViewMenuItem ViewMenu::nightModeItem()
{
    return makeItem(tr("view.nightmode", "&Night Mode", "View menu night mode"), ViewAction::changeTheme, "Alt+N",
                    {"weather-clear-night", {}});
}

std::string ViewMenu::sidebarTitle(bool shown)
{
    return shown ? tr("view.sidebar.hide", "Hide Side&bar", "View menu item closing the window's sidebar")
                 : tr("view.sidebar.show", "Show Side&bar", "View menu item opening the window's sidebar");
}

ViewMenuItem ViewMenu::sidebarItem(bool shown)
{
    return makeItem(sidebarTitle(shown), ViewAction::toggleSidebar, "Ctrl+Alt+S",
                    {{}, ImageResource::sidebarTemplate.name});
}

std::string detailTitle(DetailTab tab)
{
    switch (tab) {
    case DetailTab::familyPreview: return tr("detail.switcher.styles.previews", "Preview Styles");
    case DetailTab::familyList: return tr("detail.switcher.styles.list", "List Styles");
    case DetailTab::characters: return tr("detail.switcher.characters", "Characters");
    case DetailTab::text: return tr("detail.switcher.text", "Text");
    case DetailTab::features: return tr("detail.switcher.features", "Features");
    case DetailTab::variations: return tr("detail.switcher.variables", "Variables");
    case DetailTab::info: return tr("detail.switcher.info", "Info");
    }
    return {};
}

std::string detailMenuTitle(DetailTab tab)
{
    switch (tab) {
    case DetailTab::familyPreview:
        return tr("view.menu.detail.styles.previews", "Preview St&yles", "View menu detail tab, its letter underlined");
    case DetailTab::familyList:
        return tr("view.menu.detail.styles.list", "&List Styles", "View menu detail tab, its letter underlined");
    case DetailTab::characters:
        return tr("view.menu.detail.characters", "&Characters", "View menu detail tab, its letter underlined");
    case DetailTab::text: return tr("view.menu.detail.text", "&Text", "View menu detail tab, its letter underlined");
    case DetailTab::features:
        return tr("view.menu.detail.features", "Featu&res", "View menu detail tab, its letter underlined");
    case DetailTab::variations:
        return tr("view.menu.detail.variables", "&Variables", "View menu detail tab, its letter underlined");
    // Its letters are taken by the View menu's other items.
    case DetailTab::info: return tr("view.menu.detail.info", "Info", "View menu detail tab");
    }
    return {};
}

ViewMenuItems detailContentMenuItems(ViewAction action, std::optional<DetailTab> selected, bool numbered)
{
    struct Entry {
        DetailTab tab;
        ViewMenuImage image;
    };
    static const std::array<Entry, 7> entries{{
        {DetailTab::familyPreview, {"view-split-top-bottom", {}}},
        {DetailTab::familyList, {"view-list", {}}},
        {DetailTab::characters, {"accessories-character-map", {}}},
        {DetailTab::text, {"format-justify-fill", {}}},
        {DetailTab::features, {"preferences-other", {}}},
        {DetailTab::variations, {{}, ImageResource::symbolVariable.name}},
        {DetailTab::info, {"help-about", {}}},
    }};
    ViewMenuItems items;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (index == 2)
            items.push_back(ViewMenuItem::separator());
        const Entry& entry = entries[index];
        ViewMenuItem item =
            makeItem(detailMenuTitle(entry.tab), action, numbered ? "Ctrl+" + std::to_string(index + 1) : std::string(),
                     entry.image);
        item.value = entry.tab;
        item.state = stateOf(selected == entry.tab);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace glyphora
