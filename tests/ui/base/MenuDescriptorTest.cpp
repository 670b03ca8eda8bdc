#include "foundation/MenuDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;

namespace {

std::vector<std::string> menuTitles(const MenuItems& items)
{
    std::vector<std::string> titles;
    for (const auto& item : items)
        titles.push_back(item.isSeparator() ? "-" : item.title);
    return titles;
}

MenuItems named(std::initializer_list<const char*> titles)
{
    MenuItems items;
    for (const char* title : titles)
        items.push_back(MenuItemDescriptor::item(title));
    return items;
}

TEST(MenuDescriptor, GroupsAreSeparatedEvenWhenEmpty)
{
    struct Case {
        const char* name;
        std::vector<MenuItems> groups;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"an empty group in the middle", {named({"A", "B"}), {}, named({"C"})}, {"A", "B", "-", "-", "C"}},
        {"one group", {named({"A"})}, {"A"}},
        {"an empty first group", {{}, named({"A"})}, {"-", "A"}},
        {"no groups", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuTitles(menus::itemGroups(c.groups)), c.titles);
    }
}

TEST(MenuDescriptor, InsertsInOrderAtTheIndex)
{
    struct Case {
        const char* name;
        std::size_t index;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"at the start", 0, {"x", "y", "a", "b"}},
        {"in the middle", 1, {"a", "x", "y", "b"}},
        {"past the end appends", 9, {"a", "b", "x", "y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuItems menu = named({"a", "b"});
        menus::insertItems(menu, named({"x", "y"}), c.index);
        EXPECT_EQ(menuTitles(menu), c.titles);
    }
}

TEST(MenuDescriptor, TheSecondaryTextFollowsTwoSpaces)
{
    MenuItemDescriptor item = MenuItemDescriptor::item("Activate");
    EXPECT_EQ(item.displayTitle(), "Activate");
    item.secondary = "12 fonts";
    EXPECT_EQ(item.displayTitle(), "Activate  12 fonts");
}

} // namespace
