#pragma once
// The context menu of the sidebar outline, as menu entries: for the empty
// space below the rows, a group row, one row (a location, a folder inside
// one, a built-in collection, a source or a user's tag) or several rows.
// Every entry names the sidebar command it sends and carries what the
// command takes (SidebarCommands performs them). Also the new button's menu
// (New Tag, Import) and the Quick Collection's items of the main window.
//
// A builder is made for one menu and keeps nothing. Main thread.

#include "foundation/Preferences.h"
#include "library/Tag.h"
#include "library/TagTree.h"
#include "ui/menus/MenuEntry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// What the menu reads of the sidebar: its outline's rows, and through the
// sidebar coordinator the built-in entries and the import chooser's menus.
class SidebarMenuSource {
public:
    virtual ~SidebarMenuSource() = default;
    // The outline's node at the row; none outside the rows.
    virtual std::shared_ptr<TagTree> node(int row) const = 0;
    virtual bool isExpanded(int row) const = 0;
    // Whether the sidebar coordinator is there (it answers the rest).
    virtual bool hasCoordinator() const = 0;
    // The built-in entries the user may show or hide, in sidebar order.
    virtual std::vector<Tag> appTags() const = 0;
    // The import chooser's import sources without its folders; empty when
    // the import chooser cannot be reached.
    virtual MenuEntries importSourceItems() const = 0;
    // A location's remote sync items; empty for other locations.
    virtual MenuEntries remoteItems(const Tag& tag) const = 0;
};

class SidebarContextMenu {
public:
    static constexpr const char* locationsGroup = "glSidebarLocationsGroup";

    // `source` may be null (the sidebar is gone); `prefs` outlives the builder.
    SidebarContextMenu(const SidebarMenuSource* source, const Preferences& prefs);

    // The menu for the clicked row (negative: the empty space) applied to
    // `rows` (ascending); none when there is nothing to show.
    std::optional<MenuEntries> menu(int row, const std::vector<int>& rows) const;

    // The tags of the rows in their order; group rows and rows without a
    // node give none.
    std::vector<Tag> tags(const std::vector<int>& rows) const;

    // The Quick Collection's items of the main window: Export Fonts and
    // Clear; none for any other tag.
    MenuEntries quickCollectionItems(const Tag& tag) const;

    // Item builders.
    static MenuEntry newTagItem();
    MenuEntry importItem() const;
    static MenuEntry refreshAllItem();
    MenuEntry collapseItem(int row) const;
    MenuEntries activationItems(const std::vector<Tag>& tags) const;
    static MenuEntry activateItem(const std::vector<Tag>& tags);
    static MenuEntry temporaryActivateItem(const std::vector<Tag>& tags);
    static MenuEntry deactivateItem(const std::vector<Tag>& tags);
    static MenuEntries filterItems(const std::vector<Tag>& tags);
    static MenuEntry invertItem(const std::vector<Tag>& tags);
    static MenuEntry deleteItem(const std::vector<Tag>& tags);
    static MenuEntry removeItem(std::string title, const std::vector<Tag>& tags, const std::string& symbol);
    static MenuEntry exportItem(const Tag& tag);
    static MenuEntry exportFontsItem(const Tag& tag);
    static MenuEntry backupTagItem(const Tag& tag);
    static MenuEntry renameItem(const Tag& tag, int row);
    static MenuEntry newSubtagItem(const Tag& tag);
    static MenuEntry refreshItem(const Tag& tag);
    static MenuEntry relinkItem(const Tag& tag);
    static MenuEntry showInFinderItem(const Tag& tag);
    static MenuEntry clearTagItem(const Tag& tag);
    MenuEntries visibilityItems() const;

    // Each tag's inverse: an inverse gives the tag it wraps.
    static std::vector<Tag> toggled(const std::vector<Tag>& tags);
    // "Tags", the several-rows header and the tags group's title.
    static const std::string& tagsGroupTitle();
    // "Delete", the several-tags delete row and the deletion alerts' button.
    static const std::string& deleteConfirmTitle();

private:
    MenuEntries tagMenu(const Tag& tag, int row) const;
    MenuEntries rowsMenu(const std::vector<Tag>& tags) const;

    const SidebarMenuSource* source_;
    const Preferences& prefs_;
};

} // namespace glyphora
