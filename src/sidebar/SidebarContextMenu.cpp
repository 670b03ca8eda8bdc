#include "sidebar/SidebarContextMenu.h"

#include "activation/ActivationAction.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "ui/theme/ImageResource.h"

#include <algorithm>
#include <unordered_set>

namespace glyphora {

namespace {

MenuEntry commandItem(std::string title, std::string action, MenuPayload payload, MenuImage image)
{
    MenuEntry entry = MenuEntry::item(std::move(title), std::move(action), std::move(payload));
    entry.image = std::move(image);
    return entry;
}

bool isRemovable(const Tag& tag)
{
    switch (tag.kind()) {
    case Tag::Kind::directory:
    case Tag::Kind::style:
    case Tag::Kind::custom:
    case Tag::Kind::fontBook:
    case Tag::Kind::manual:
        return true;
    default:
        return false;
    }
}

std::string joinedRows(const std::vector<int>& rows)
{
    std::string text;
    for (int row : rows)
        text += (text.empty() ? "" : ",") + std::to_string(row);
    return text;
}

std::string joinedIDs(const std::vector<Tag>& tags)
{
    std::string text;
    for (const auto& tag : tags)
        text += (text.empty() ? "" : ",") + tag.id();
    return text;
}

void append(MenuEntries& menu, const MenuEntries& entries)
{
    menu.insert(menu.end(), entries.begin(), entries.end());
}

} // namespace

SidebarContextMenu::SidebarContextMenu(const SidebarMenuSource* source, const Preferences& prefs)
    : source_(source), prefs_(prefs)
{
}

const std::string& SidebarContextMenu::tagsGroupTitle()
{
    static const std::string title = tr("sidebar.tags", "Tags", "User tags group in sidebar");
    return title;
}

const std::string& SidebarContextMenu::deleteConfirmTitle()
{
    static const std::string title = tr("tag.delete.confirm", "Delete", "Delete tag action");
    return title;
}

std::vector<Tag> SidebarContextMenu::toggled(const std::vector<Tag>& tags)
{
    std::vector<Tag> result;
    result.reserve(tags.size());
    for (const auto& tag : tags)
        result.push_back(tag.kind() == Tag::Kind::inverse ? *tag.inner() : Tag::inverse(tag));
    return result;
}

std::vector<Tag> SidebarContextMenu::tags(const std::vector<int>& rows) const
{
    std::vector<Tag> result;
    if (!source_)
        return result;
    for (int row : rows) {
        auto node = source_->node(row);
        if (node && node->type() != TagTree::NodeType::group && node->tag())
            result.push_back(*node->tag());
    }
    return result;
}

MenuEntry SidebarContextMenu::newTagItem()
{
    return commandItem(tr("sidebar.tag.new", "New Tag...", "Create new tag context menu"), "onCreateTag", {},
                       MenuImage::symbol("plus.circle"));
}

MenuEntry SidebarContextMenu::importItem() const
{
    MenuEntry entry = MenuEntry::withSubmenu(
        tr("sidebar.location.import", "Import", "Import new location (directory) context menu"),
        source_ && source_->hasCoordinator() ? source_->importSourceItems() : MenuEntries{});
    entry.image = MenuImage::symbol("square.and.arrow.down");
    return entry;
}

MenuEntry SidebarContextMenu::refreshAllItem()
{
    return commandItem(tr("sidebar.location.refresh.all", "Refresh All",
                          "Refresh all imported locations in sidebar context menu"),
                       "onRefreshDirectory:", Tag::all(), MenuImage::symbol("arrow.clockwise"));
}

MenuEntry SidebarContextMenu::collapseItem(int row) const
{
    if (source_ && source_->isExpanded(row))
        return commandItem(tr("sidebar.tag.collapse", "Collapse Section", "Collapse group section context menu"),
                           "onCollapseTag:", row, MenuImage::symbol("arrow.down.right.and.arrow.up.left"));
    return commandItem(tr("sidebar.tag.expand", "Expand Section", "Expand group section context menu"),
                       "onCollapseTag:", row, MenuImage::symbol("arrow.up.left.and.arrow.down.right"));
}

MenuEntry SidebarContextMenu::activateItem(const std::vector<Tag>& tags)
{
    return commandItem(ActivationAction::activateTitle(), "onActivateTags:", tags,
                       MenuImage::asset(ImageResource::symbolActivatedFull.name));
}

MenuEntry SidebarContextMenu::temporaryActivateItem(const std::vector<Tag>& tags)
{
    return commandItem(ActivationAction::activateTemporarilyTitle(), "onTemporaryActivateTags:", tags,
                       MenuImage::asset(ImageResource::symbolActivatedFullTemp.name));
}

MenuEntry SidebarContextMenu::deactivateItem(const std::vector<Tag>& tags)
{
    return commandItem(ActivationAction::deactivateTitle(), "onDeactivateTags:", tags,
                       MenuImage::asset(ImageResource::symbolActivatedNone.name));
}

MenuEntries SidebarContextMenu::activationItems(const std::vector<Tag>& tags) const
{
    // Without the sidebar, Activate comes first.
    const bool temporaryFirst = source_ && source_->hasCoordinator() &&
                                prefs_.boolValue(Preferences::preferTemporaryActivation());
    MenuEntry first = temporaryFirst ? temporaryActivateItem(tags) : activateItem(tags);
    MenuEntry second = temporaryFirst ? activateItem(tags) : temporaryActivateItem(tags);
    second.alternateModifiers = MenuModifier::alt;
    return {first, second};
}

MenuEntries SidebarContextMenu::filterItems(const std::vector<Tag>& tags)
{
    MenuEntry filter = commandItem(tr("sidebar.tag.filter", "Add to Filters", "Add a tag to search filters"),
                                   "onFilterTags:", tags, MenuImage::asset(ImageResource::symbolFilterAdd.name));
    MenuEntry inverse = commandItem(
        tr("sidebar.tag.filter.inverse", "Add Inverse to Filters", "Add the inverse of a tag to search filters"),
        "onFilterTags:", toggled(tags), MenuImage::asset(ImageResource::symbolFilterInverse.name));
    inverse.alternateModifiers = MenuModifier::alt;
    return {filter, inverse};
}

MenuEntry SidebarContextMenu::invertItem(const std::vector<Tag>& tags)
{
    const std::vector<Tag> inverted = toggled(tags);
    std::string title = tr("sidebar.tags.invert", "Show Inverse", "Show inverted tags context menu");
    if (inverted.size() == 1) {
        // An inverse with no name of its own reads "Not X", which makes no
        // sentence after "Show": say what the fonts are not in or not tagged with.
        const Tag& tag = inverted.front();
        const Tag* inner = tag.kind() == Tag::Kind::inverse ? tag.inner() : nullptr;
        const Tag::Kind innerKind = inner ? inner->kind() : Tag::Kind::all;
        if (inner && (innerKind == Tag::Kind::directory || innerKind == Tag::Kind::subdir ||
                      innerKind == Tag::Kind::fontBook || innerKind == Tag::Kind::manual))
            title = formatLocalized(tr("sidebar.location.invert", "Show Fonts Outside %@",
                                       "Context menu item that shows the fonts not in a location"),
                                    {inner->displayName()});
        else if (inner && (innerKind == Tag::Kind::custom || innerKind == Tag::Kind::style))
            title = formatLocalized(tr("sidebar.tag.invert.named", "Show Fonts Without %@",
                                       "Context menu item that shows the fonts that do not have a tag"),
                                    {inner->displayName()});
        else
            title = formatLocalized(tr("sidebar.tag.invert", "Show %@", "Show inverted tag context menu"),
                                    {tag.displayName()});
    }
    return commandItem(std::move(title), "onSelectTags:", inverted, MenuImage::symbol("notequal"));
}

MenuEntry SidebarContextMenu::removeItem(std::string title, const std::vector<Tag>& tags, const std::string& symbol)
{
    const bool removable = std::all_of(tags.begin(), tags.end(), isRemovable);
    return commandItem(std::move(title), removable ? "onDeleteTags:" : "", tags, MenuImage::symbol(symbol));
}

MenuEntry SidebarContextMenu::deleteItem(const std::vector<Tag>& tags)
{
    std::string title;
    if (tags.size() < 2)
        title = tr("sidebar.tag.delete", "Delete Tag", "Delete tag context menu");
    else if (std::any_of(tags.begin(), tags.end(), [](const Tag& tag) { return tag.isOwnedByUser(); }))
        title = deleteConfirmTitle();
    else
        title = tr("import.remove", "Remove", "Button text to confirm location removal");
    return removeItem(std::move(title), tags, "trash");
}

MenuEntry SidebarContextMenu::exportFontsItem(const Tag& tag)
{
    return commandItem(tr("export.menu.fonts.title", "Export Fonts...",
                          "Generic menu item title for exporting font files"),
                       "onExportFonts:", tag, MenuImage::symbol("square.and.arrow.up.on.square"));
}

MenuEntry SidebarContextMenu::backupTagItem(const Tag& tag)
{
    return commandItem(tr("export.menu.tag.title", "Back Up Tag...", "Menu item title for exporting a single tag backup"),
                       "onExportTag:", tag, MenuImage::symbol("square.and.arrow.up.badge.clock"));
}

MenuEntry SidebarContextMenu::exportItem(const Tag& tag)
{
    MenuEntry entry = MenuEntry::withSubmenu(tr("export.menu.title", "Export", "Menu item title for exporting"),
                                             {exportFontsItem(tag), backupTagItem(tag)});
    entry.image = MenuImage::symbol("square.and.arrow.up");
    return entry;
}

MenuEntry SidebarContextMenu::renameItem(const Tag& tag, int row)
{
    return commandItem(tr("sidebar.tag.rename", "Rename Tag", "Rename tag context menu"), "onRenameTag:",
                       TagAndRow{tag, row}, MenuImage::symbol("pencil"));
}

MenuEntry SidebarContextMenu::newSubtagItem(const Tag& tag)
{
    return commandItem(tr("sidebar.tag.newsub", "Create Subtag", "Create new sub tag context menu"),
                       "onCreateSubtag:", tag, MenuImage::symbol("arrow.turn.down.right"));
}

MenuEntry SidebarContextMenu::refreshItem(const Tag& tag)
{
    return commandItem(tr("sidebar.location.refresh", "Refresh Location", "Refresh directory in context menu"),
                       "onRefreshDirectory:", tag, MenuImage::symbol("arrow.clockwise"));
}

MenuEntry SidebarContextMenu::relinkItem(const Tag& tag)
{
    MenuEntry entry = commandItem(
        tr("sidebar.location.relocate", "Relink Location", "Relink directory in sidebar context menu"),
        "onRelinkDirectory:", tag, MenuImage::asset(ImageResource::symbolLocation.name));
    entry.alternateModifiers = MenuModifier::alt;
    return entry;
}

MenuEntry SidebarContextMenu::showInFinderItem(const Tag& tag)
{
    return commandItem(showInFinderTitle(), "onShowDirectory:", tag, MenuImage::symbol("finder"));
}

MenuEntry SidebarContextMenu::clearTagItem(const Tag& tag)
{
    return commandItem(formatLocalized(tr("sidebar.tag.clear.named", "Clear %@", "Clear named tag context menu"),
                                       {tag.displayName()}),
                       "onClearTag:", tag, MenuImage::symbol("xmark.circle"));
}

MenuEntries SidebarContextMenu::visibilityItems() const
{
    MenuEntries entries;
    if (!source_ || !source_->hasCoordinator())
        return entries;
    std::unordered_set<Tag> hidden;
    for (const auto& name : prefs_.stringArray(Preferences::hiddenTags()))
        if (auto tag = Tag::fromName(name))
            hidden.insert(*tag);
    for (const auto& tag : source_->appTags()) {
        MenuEntry entry = MenuEntry::item(tag.displayName(), tag == Tag::all() ? "" : "onToggleHiddenTag:", tag);
        entry.state = hidden.contains(tag) ? MenuState::off : MenuState::on;
        entries.push_back(std::move(entry));
    }
    return entries;
}

MenuEntries SidebarContextMenu::quickCollectionItems(const Tag& tag) const
{
    if (tag != Tag::quickCollection())
        return {};
    return {exportFontsItem(tag), clearTagItem(tag)};
}

MenuEntries SidebarContextMenu::rowsMenu(const std::vector<Tag>& tags) const
{
    MenuEntries menu{MenuEntry::header(tagsGroupTitle(), std::to_string(tags.size())), MenuEntry::separator()};
    append(menu, activationItems(tags));
    menu.push_back(deactivateItem(tags));
    menu.push_back(MenuEntry::separator());
    append(menu, filterItems(tags));
    menu.push_back(invertItem(tags));
    menu.push_back(MenuEntry::separator());
    menu.push_back(deleteItem(tags));
    return menu;
}

MenuEntries SidebarContextMenu::tagMenu(const Tag& tag, int row) const
{
    const std::vector<Tag> list{tag};
    MenuEntries menu{MenuEntry::header("#" + tag.displayName()), MenuEntry::separator()};
    auto activation = [&] {
        append(menu, activationItems(list));
        menu.push_back(deactivateItem(list));
        menu.push_back(MenuEntry::separator());
    };
    auto filterAndShow = [&] {
        append(menu, filterItems(list));
        menu.push_back(invertItem(list));
    };
    auto visibility = [&] {
        menu.push_back(MenuEntry::separator());
        append(menu, visibilityItems());
    };

    if (tag.isOwnedByUser()) {
        activation();
        filterAndShow();
        menu.push_back(MenuEntry::separator());
        menu.push_back(exportItem(tag));
        menu.push_back(MenuEntry::separator());
        menu.push_back(renameItem(tag, row));
        menu.push_back(newSubtagItem(tag));
        menu.push_back(deleteItem(list));
        return menu;
    }
    switch (tag.kind()) {
    case Tag::Kind::directory: {
        activation();
        filterAndShow();
        const MenuEntries remote = source_ && source_->hasCoordinator() ? source_->remoteItems(tag) : MenuEntries{};
        if (!remote.empty()) {
            menu.push_back(MenuEntry::separator());
            append(menu, remote);
        }
        menu.push_back(MenuEntry::separator());
        menu.push_back(refreshItem(tag));
        menu.push_back(relinkItem(tag));
        menu.push_back(showInFinderItem(tag));
        menu.push_back(removeItem(tr("sidebar.location.remove", "Remove Location", "Remove imported location context menu"),
                                  list, "minus.circle"));
        break;
    }
    case Tag::Kind::subdir:
        activation();
        filterAndShow();
        menu.push_back(MenuEntry::separator());
        menu.push_back(showInFinderItem(tag));
        break;
    case Tag::Kind::all:
        menu.push_back(newTagItem());
        menu.push_back(importItem());
        visibility();
        break;
    case Tag::Kind::quickCollection:
        filterAndShow();
        menu.push_back(MenuEntry::separator());
        menu.push_back(exportFontsItem(tag));
        menu.push_back(clearTagItem(tag));
        visibility();
        break;
    case Tag::Kind::tempActive:
        filterAndShow();
        menu.push_back(MenuEntry::separator());
        menu.push_back(clearTagItem(tag));
        visibility();
        break;
    case Tag::Kind::fontBook:
        filterAndShow();
        menu.push_back(MenuEntry::separator());
        menu.push_back(refreshItem(tag));
        menu.push_back(removeItem(
            tr("sidebar.system.remove", "Remove System Fonts Source", "Remove the system fonts source context menu"),
            list, "minus.circle"));
        break;
    case Tag::Kind::manual:
        activation();
        filterAndShow();
        menu.push_back(MenuEntry::separator());
        menu.push_back(removeItem(
            tr("sidebar.manual.remove", "Remove Manual Imports", "Remove Manual Imports Source context menu"), list,
            "minus.circle"));
        break;
    default:
        filterAndShow();
        visibility();
        break;
    }
    return menu;
}

std::optional<MenuEntries> SidebarContextMenu::menu(int row, const std::vector<int>& rows) const
{
    if (row < 0)
        return MenuEntries{newTagItem(), importItem()};
    if (!source_)
        return std::nullopt;
    auto node = source_->node(row);
    if (!node)
        return std::nullopt;

    if (node->type() == TagTree::NodeType::group || !node->tag()) {
        const TagTree::Group* group = node->group();
        MenuEntries menu{MenuEntry::header(group ? group->title : std::string()), MenuEntry::separator()};
        if (group && group->identifier == locationsGroup) {
            menu.push_back(importItem());
            menu.push_back(refreshAllItem());
            menu.push_back(MenuEntry::separator());
        } else {
            menu.push_back(newTagItem());
        }
        menu.push_back(collapseItem(row));
        return menu;
    }

    if (rows.size() >= 2) {
        std::vector<int> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        const std::vector<Tag> found = tags(sorted);
        if (found.size() < sorted.size())
            Logger::warning({"Could not get all tags", joinedRows(sorted), joinedIDs(found)});
        return rowsMenu(found);
    }
    return tagMenu(*node->tag(), row);
}

} // namespace glyphora
