#include "window/MainMenuLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace glyphora;

namespace {

const MenuItemLayout* layoutItem(int menuTag, int itemTag)
{
    const MenuLayout* menu = menuWithTag(menuTag);
    if (!menu)
        return nullptr;
    for (const MenuItemLayout& item : menu->items)
        if (item.tag == itemTag)
            return &item;
    return nullptr;
}

TEST(MainMenuLayout, TheMenusComeInMenuBarOrderWithTheirTags)
{
    std::vector<int> tags;
    for (const MenuLayout& menu : mainMenuLayout())
        tags.push_back(menu.tag);
    EXPECT_EQ(tags, (std::vector<int>{MenuTags::applicationMenu, MenuTags::fileMenu, MenuTags::editMenu,
                                      MenuTags::viewMenu, MenuTags::typographyMenu, MenuTags::windowMenu,
                                      MenuTags::helpMenu}));
    EXPECT_EQ(MenuTags::fileMenu, 1000);
    EXPECT_EQ(MenuTags::viewMenu, 3000);
    EXPECT_EQ(MenuTags::typographyMenu, 12000);
}

TEST(MainMenuLayout, TheItemsOtherComponentsLookUpAreWhereTheyLookForThem)
{
    struct Case {
        const char* name;
        int menu;
        int item;
        std::optional<MenuCommand> command;
        bool hidden;
    };
    const Case cases[] = {
        {"settings", MenuTags::applicationMenu, 3, MenuCommand::showPreferences, false},
        {"updates, shown once the updater runs", MenuTags::applicationMenu, 1, MenuCommand::checkForUpdates, true},
        {"import sources submenu", MenuTags::fileMenu, 1, std::nullopt, false},
        {"export submenu", MenuTags::fileMenu, 7, std::nullopt, false},
        {"source list submenu", MenuTags::viewMenu, 3, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuItemLayout* item = layoutItem(c.menu, c.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->command, c.command);
        EXPECT_EQ(item->initiallyHidden, c.hidden);
    }
}

TEST(MainMenuLayout, TagsAreUniqueWithinEachMenuAndEveryCommandHasOneItem)
{
    std::multiset<MenuCommand> commands;
    std::set<std::string> keys;
    for (const MenuLayout& menu : mainMenuLayout()) {
        SCOPED_TRACE(menu.title.english);
        EXPECT_TRUE(keys.insert(menu.title.key).second) << menu.title.key;
        std::set<int> tags;
        for (const MenuItemLayout& item : menu.items) {
            if (item.isSeparator())
                continue;
            EXPECT_TRUE(tags.insert(item.tag).second) << "tag " << item.tag << " twice";
            EXPECT_TRUE(keys.insert(item.title.key).second) << item.title.key;
            if (item.command)
                commands.insert(*item.command);
        }
    }
    for (int value = 0; value <= static_cast<int>(MenuCommand::toggleFullScreen); ++value)
        EXPECT_EQ(commands.count(static_cast<MenuCommand>(value)), 1u)
            << commandName(static_cast<MenuCommand>(value));
}

} // namespace
