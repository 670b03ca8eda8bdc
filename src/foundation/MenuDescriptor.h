#pragma once
// Menus as data: what each row says, in which order, whether it can be
// chosen and what it carries. Menus are put together here, where a test can
// read them, and turned into widgets by the view layer (ui/menus/qt/MenuHelpers).

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct MenuItemDescriptor {
    enum class Kind {
        action,    // a row that can be chosen
        header,    // a bold title without action, with an optional count badge
        separator, // a line between groups
    };

    Kind kind = Kind::action;
    std::string title;
    // Headers: a count shown in a badge after the title; empty shows none.
    std::string badge;
    // Shown after the title and two spaces, in the secondary text colour;
    // empty shows nothing. Small: in the small interface font.
    std::string secondary;
    bool smallSecondary = false;
    // Freedesktop icon names shown after the title, each after two spaces.
    std::vector<std::string> icons;
    bool enabled = true;
    // A check mark: none for a row that cannot be checked.
    std::optional<bool> checked;
    // What the row stands for (a tag id, a command name); the chosen row's
    // data tells the caller what was chosen.
    std::string data;

    static MenuItemDescriptor item(std::string title, std::string data = {})
    {
        MenuItemDescriptor item;
        item.title = std::move(title);
        item.data = std::move(data);
        return item;
    }
    static MenuItemDescriptor header(std::string title, std::string badge = {})
    {
        MenuItemDescriptor item;
        item.kind = Kind::header;
        item.title = std::move(title);
        item.badge = std::move(badge);
        return item;
    }
    static MenuItemDescriptor separator()
    {
        MenuItemDescriptor item;
        item.kind = Kind::separator;
        return item;
    }

    bool isSeparator() const { return kind == Kind::separator; }
    // The title as one line of plain text: title, then two spaces and the
    // secondary text when there is one.
    std::string displayTitle() const;

    friend bool operator==(const MenuItemDescriptor&, const MenuItemDescriptor&) = default;
};

using MenuItems = std::vector<MenuItemDescriptor>;

namespace menus {
// The groups in order, a separator before every group but the first, also
// before an empty one.
MenuItems itemGroups(const std::vector<MenuItems>& groups);
// Inserts the items in their order at the index (clamped to the menu's end).
void insertItems(MenuItems& menu, const MenuItems& items, std::size_t index);
} // namespace menus

} // namespace glyphora
