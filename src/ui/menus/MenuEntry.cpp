#include "ui/menus/MenuEntry.h"

#include <string_view>
#include <unordered_map>

namespace glyphora {

std::optional<std::string> menuIconName(const MenuImage& image)
{
    if (image.source != MenuImage::Source::symbol)
        return std::nullopt;
    // Standard icon names that every desktop icon theme provides.
    static const std::unordered_map<std::string_view, std::string_view> names{
        {"plus.circle", "list-add"},
        {"minus.circle", "list-remove"},
        {"square.and.arrow.down", "document-import"},
        {"square.and.arrow.up", "document-export"},
        {"square.and.arrow.up.on.square", "document-save-as"},
        {"square.and.arrow.up.badge.clock", "document-save"},
        {"arrow.clockwise", "view-refresh"},
        {"arrow.down.right.and.arrow.up.left", "go-up"},
        {"arrow.up.left.and.arrow.down.right", "go-down"},
        {"arrow.turn.down.right", "go-next"},
        {"trash", "edit-delete"},
        {"pencil", "accessories-text-editor"},
        {"finder", "system-file-manager"},
        {"xmark.circle", "edit-clear"},
        {"notequal", "edit-find"},
        {"dot.circle.and.pointer.arrow", "go-jump"},
    };
    auto found = names.find(image.name);
    if (found == names.end())
        return std::nullopt;
    return std::string(found->second);
}

MenuEntry MenuEntry::item(std::string title, std::string action, MenuPayload payload)
{
    MenuEntry entry;
    entry.title = std::move(title);
    entry.action = std::move(action);
    entry.payload = std::move(payload);
    return entry;
}

MenuEntry MenuEntry::header(std::string title, std::string badge)
{
    MenuEntry entry;
    entry.kind = Kind::header;
    entry.title = std::move(title);
    entry.badge = std::move(badge);
    return entry;
}

MenuEntry MenuEntry::separator()
{
    MenuEntry entry;
    entry.kind = Kind::separator;
    return entry;
}

MenuEntry MenuEntry::withSubmenu(std::string title, std::vector<MenuEntry> submenu)
{
    MenuEntry entry;
    entry.title = std::move(title);
    entry.hasSubmenu = true;
    entry.submenu = std::move(submenu);
    return entry;
}

MenuEntry MenuEntry::withSubmenu(std::string title, std::function<std::vector<MenuEntry>()> source)
{
    MenuEntry entry;
    entry.title = std::move(title);
    entry.hasSubmenu = true;
    entry.submenuSource = std::make_shared<const std::function<std::vector<MenuEntry>()>>(std::move(source));
    return entry;
}

std::vector<MenuEntry> MenuEntry::submenuRows() const
{
    return submenuSource ? (*submenuSource)() : submenu;
}

bool MenuEntry::shownEnabled() const
{
    return kind == Kind::item && enabled && (hasSubmenu || !action.empty());
}

} // namespace glyphora
