#pragma once
// The commands the user gives on the sidebar: the context menu's items, the
// new button, double-clicks in the outline, the View menu's Source submenu
// (filled here each time it opens) and its keys (Ctrl+Shift+arrows). Each
// command checks which tags it accepts, then hands the work to the sidebar
// coordinator, which reaches the application's services, or to the outline.
//
// Main thread. The coordinator is held weakly: when it is gone a command
// does nothing (selecting a tag still scrolls to its row).

#include "library/Tag.h"
#include "library/TagTree.h"
#include "ui/menus/MenuEntry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// What the commands ask of the sidebar coordinator and, through it, of the
// application's services.
class SidebarCommandDelegate {
public:
    virtual ~SidebarCommandDelegate() = default;
    virtual void select(const std::vector<Tag>& tags) = 0;
    virtual void toggleHidden(const Tag& tag) = 0;
    // Confirms, then removes the tags, locations or sources.
    virtual void remove(const std::vector<Tag>& tags) = 0;
    // Removes the tag from all its fonts.
    virtual void clear(const Tag& tag) = 0;
    // Rescans a source.
    virtual void refresh(const Tag& tag) = 0;
    // Activates the fonts the tags hold, for the session when `temporary`.
    virtual void activate(const std::vector<Tag>& tags, bool temporary) = 0;
    // Deactivates the fonts carrying any of the tags.
    virtual void deactivate(const std::vector<Tag>& tags) = 0;
    // Asks for a folder and copies the tag's font files there.
    virtual void exportFonts(const Tag& tag) = 0;
    // Asks where to save a backup of the tag, and writes it.
    virtual void backupTag(const Tag& tag) = 0;
    // The tags become tokens of the toolbar's search field.
    virtual void addFilterTokens(const std::vector<Tag>& tags) = 0;
    // Shows a location's folder in the file manager.
    virtual void revealDirectory(const Tag& tag) = 0;
    // The import chooser's folder import, and its relinking of a moved location.
    virtual void importDirectory() = 0;
    virtual void relocate(const Tag& tag) = 0;
    virtual void toggleQuickCollection() = 0;
    // The user's pinned tags, as custom tags.
    virtual std::vector<Tag> pinnedTags() = 0;
    // Rebuilds the menu tree when the tags changed since its last build.
    virtual void updateMenuTree() = 0;
    // Inserts the marker into the menu tree's update cache (emptied at every
    // rebuild); true when it was not there.
    virtual bool insertUpdateMarker(const std::string& marker) = 0;
    virtual std::shared_ptr<TagTree> menuTreeRoot() = 0;
    // The program's tags the menu tree lists at its top, before its groups
    // (those not hidden), in order; known without building the tree.
    virtual std::vector<Tag> topTags() = 0;
};

// The outline the commands move in.
class SidebarOutline {
public:
    virtual ~SidebarOutline() = default;
    virtual int numberOfRows() const = 0;
    // -1 when nothing is selected / no row was clicked.
    virtual int selectedRow() const = 0;
    virtual int clickedRow() const = 0;
    // The node shown at the row; none outside the rows.
    virtual std::shared_ptr<TagTree> item(int row) const = 0;
    virtual std::optional<int> row(const Tag& tag) const = 0;
    virtual bool isExpandable(const TagTree& item) const = 0;
    virtual bool isExpanded(const TagTree& item) const = 0;
    virtual void expand(const std::shared_ptr<TagTree>& item, bool withChildren, bool animated) = 0;
    virtual void collapse(const std::shared_ptr<TagTree>& item, bool withChildren, bool animated) = 0;
    virtual void scrollRowToVisible(int row) = 0;
};

class SidebarCommands {
public:
    static constexpr const char* viewMenuMarker = "viewMenu";

    // `outline` outlives the commands.
    explicit SidebarCommands(SidebarOutline& outline);

    std::weak_ptr<SidebarCommandDelegate> delegate;
    // The naming popovers: a new tag (under the parent when given) and the
    // rename of the tag shown at the row; the new button's popover.
    std::function<void(const std::optional<Tag>& parent)> onCreateTag;
    std::function<void(const Tag& tag, int row)> onBeginRename;
    std::function<void()> onNew;

    // Sends the command named by a menu entry's action with its payload; an
    // unknown command or a payload of another type is logged and ignored.
    void perform(const std::string& action, const MenuPayload& payload);

    void renameTag(const Tag& tag, int row);
    void showDirectory(const Tag& tag);
    void refreshDirectory(const Tag& tag);
    void selectTag(const Tag& tag);
    // The row: the given one, else the selected one.
    void collapseTag(std::optional<int> row);
    void selectNextTag();
    void selectPreviousTag();
    void doubleClick();

    // The Source submenu: the Quick Collection, the tags (rebuilt only when
    // the tags changed since the last opening), then the navigation items.
    MenuEntries sourceMenu();
    // Its rows that carry keys, for the menu while it is closed: the Quick
    // Collection, the program's own tags at the top of the tree and the
    // navigation items, without the rows of the groups (every linked folder
    // and user tag: a library's 100,000 tags are made into rows only when
    // the submenu opens).
    MenuEntries sourceMenuKeys();

private:
    void selectAndScroll(const Tag& tag, int row);
    MenuEntries sourceMenu(bool withGroups);

    SidebarOutline& outline_;
    MenuEntries viewMenuCache_;
};

} // namespace glyphora
