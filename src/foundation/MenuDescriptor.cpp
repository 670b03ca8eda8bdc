#include "foundation/MenuDescriptor.h"

#include <algorithm>
#include <iterator>

namespace glyphora {

std::string MenuItemDescriptor::displayTitle() const
{
    if (secondary.empty())
        return title;
    return title + "  " + secondary;
}

namespace menus {

MenuItems itemGroups(const std::vector<MenuItems>& groups)
{
    MenuItems result;
    bool first = true;
    for (const auto& group : groups) {
        if (!first)
            result.push_back(MenuItemDescriptor::separator());
        first = false;
        result.insert(result.end(), group.begin(), group.end());
    }
    return result;
}

void insertItems(MenuItems& menu, const MenuItems& items, std::size_t index)
{
    const auto at = menu.begin() + static_cast<std::ptrdiff_t>(std::min(index, menu.size()));
    menu.insert(at, items.begin(), items.end());
}

} // namespace menus

} // namespace glyphora
