// "Pair..." in the program: the font context menu's row opens the
// coordinator's pairing studio with the fonts, and a second use fills the
// window that is open; the detail pane's layouts open a new one.

#include "app/qt/PairingStudioMember.h"
#include "app/qt/ShellMainWindow.h"
#include "fileops/qt/ExportChooser.h"
#include "window/MainMenuLayout.h"
#include "window/qt/MainContentMenus.h"
#include "window/qt/MainMenu.h"

#include "AppLibraryWorld.h"
#include "qt/SaveShot.h"

#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

const MenuEntry* findPairRow(const MenuEntries& rows)
{
    for (const MenuEntry& row : rows) {
        if (row.action == FontCommand::pairFonts)
            return &row;
        if (const MenuEntry* inner = findPairRow(row.submenu))
            return inner;
    }
    return nullptr;
}

} // namespace

TEST(PairingInTheProgram, FontMenuPairRowOpensTheStudio)
{
    AppLibraryWorld world;
    // The File menu's export, as the program sets it up.
    world.factory->connectImports(world.coordinator);
    std::shared_ptr<FontDelegate> delegate = world.coordinator->overviewCoordinator()->overview->fontDelegate();
    ASSERT_TRUE(delegate);
    const std::vector<ManagedFont> fonts = world.library.fonts();
    ASSERT_GE(fonts.size(), 2u);

    FontDelegate::Origin origin;
    origin.name = fonts.front().id;
    const MenuEntries rows = delegate->menu({fonts.front(), fonts.back()}, origin);
    const MenuEntry* pair = findPairRow(rows);
    ASSERT_TRUE(pair);
    EXPECT_TRUE(pair->enabled);
    ASSERT_TRUE(delegate->perform(pair->action, pair->payload));

    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio);
    ASSERT_EQ(member->studio->windows().size(), 1u);
    PairingWindow& window = *member->studio->windows().front();
    EXPECT_TRUE(window.isVisible());
    EXPECT_GE(window.model().candidateCount(), 1u);
    ASSERT_TRUE(window.model().assignments().front().font);
    glyphora::testing::processEventsUntil([&] { return window.model().assignments().front().height > 0; });
    glyphora::testing::processEventsUntil([] { return false; }, 600);
    glyphora::testing::saveShot(window, "pairing-from-font-menu");

    // The menu bar's View and Typography menus are the program's own, and
    // while the window is active they show its settings.
    MainMenu& mainMenu = world.factory->mainWindow()->menu();
    for (int tag : {MenuTags::viewMenu, MenuTags::typographyMenu}) {
        QMenu* menu = mainMenu.menuWithTag(tag);
        ASSERT_TRUE(menu) << tag;
        EXPECT_TRUE(window.menuBar()->actions().contains(menu->menuAction())) << tag;
    }
    QApplication::setActiveWindow(&window);
    glyphora::testing::processEventsUntil([&] { return QApplication::activeWindow() == &window; });
    DisplayConfig config = window.model().displayConfig();
    config.options = DisplayOptions(config.options.rawValue ^ DisplayOptions::outlined);
    window.model().setDisplayConfig(config);
    const auto shown = world.factory->mainWindow()->contentMenus().currentDisplayConfig();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->options.rawValue, config.options.rawValue);

    // The File menu's export acts on the families of the window's selected blocks.
    const std::vector<ManagedFont> targets = window.model().targetFonts();
    ASSERT_FALSE(targets.empty());
    for (const ManagedFont& font : targets)
        EXPECT_EQ(font.familyName, targets.front().familyName);
    QAction* slot = mainMenu.itemWithTag(MenuTags::fileMenu, MenuTags::exportMenu);
    ASSERT_TRUE(slot && slot->menu());
    QAction* exportItem = slot->menu()->findChild<QAction*>(QString::fromUtf8(ExportChooser::exportItemName));
    ASSERT_TRUE(exportItem && world.factory->exportChooser());
    world.factory->exportChooser()->menuNeedsUpdate(*slot->menu());
    EXPECT_EQ(exportItem->text(), ExportChooser::exportTitle(targets.size()));
    EXPECT_TRUE(exportItem->isEnabled());

    // While it is open, the next fonts go into it.
    ASSERT_TRUE(delegate->perform(pair->action, pair->payload));
    EXPECT_EQ(member->studio->windows().size(), 1u);

    // The detail pane's pairing button hands over its layout: always a new window.
    ASSERT_TRUE(delegate->pairLayout);
    delegate->pairLayout(window.model().layout(), {fonts.back().id});
    EXPECT_EQ(member->studio->windows().size(), 2u);
    window.close();
}
