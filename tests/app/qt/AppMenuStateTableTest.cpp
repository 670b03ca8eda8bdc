// The menu bar's enabled items in each state of the menu sweep (nothing
// selected, one font, several, a family, the sidebar hidden, a row of the
// list, the detail pane on each tab) and with another window of the program
// in front: every item the router answers is enabled exactly when its
// responder validates it, and the items each state must offer are among
// them. Their keys reach them: the detail's Ctrl+1 … Ctrl+7 and Ctrl+P, and
// Ctrl+W, Escape and Ctrl+0 from the other windows.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailController.h"
#include "families/DuplicateFinder.h"
#include "settings/qt/PreferencesWindowController.h"
#include "window/MainMenuLayout.h"
#include "window/qt/ActionRouter.h"
#include "window/qt/MainMenu.h"
#include "window/qt/ViewMenuActions.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace glyphora {
namespace {

using testing::SweepState;

enum class Front { mainWindow, duplicates, settings };

struct MenuStateCase {
    SweepState state;
    Front front = Front::mainWindow;
};

std::string menuStateName(const MenuStateCase& c)
{
    switch (c.front) {
    case Front::duplicates: return testing::sweepStateName(c.state) + "DuplicatesInFront";
    case Front::settings: return testing::sweepStateName(c.state) + "SettingsInFront";
    case Front::mainWindow: break;
    }
    return testing::sweepStateName(c.state);
}

std::vector<MenuStateCase> menuStateCases()
{
    std::vector<MenuStateCase> cases;
    for (const SweepState& state : testing::allSweepStates())
        cases.push_back({state});
    cases.push_back({{SweepState::Kind::oneFont}, Front::duplicates});
    cases.push_back({{SweepState::Kind::detail, DetailTab::characters}, Front::settings});
    return cases;
}

QWidget* frontWindow(Front front)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (front == Front::settings && dynamic_cast<PreferencesWindowController*>(widget))
            return widget;
        if (front == Front::duplicates && widget->objectName() == QLatin1String("DuplicatesWindow"))
            return widget;
    }
    return nullptr;
}

// Opens the other window from its menu command and makes it the active one.
QWidget* bringToFront(AppLibraryWorld& world, Front front)
{
    MainMenu& menu = world.factory->mainWindow()->menu();
    QAction* item = menu.itemFor(front == Front::settings ? MenuCommand::showPreferences : MenuCommand::findDuplicates);
    if (!item)
        return nullptr;
    item->trigger();
    QWidget* window = nullptr;
    testing::processEventsUntil([&] { return (window = frontWindow(front)) != nullptr; }, 5000);
    if (!window)
        return nullptr;
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    testing::processEventsUntil([&] { return QApplication::activeWindow() == window; }, 3000);
    return QApplication::activeWindow() == window ? window : nullptr;
}

std::map<QAction*, MenuCommand> commandItems(MainMenu& menu)
{
    std::map<QAction*, MenuCommand> items;
    for (int raw = 0; raw <= static_cast<int>(MenuCommand::toggleFullScreen); ++raw)
        if (QAction* item = menu.itemFor(static_cast<MenuCommand>(raw)))
            items[item] = static_cast<MenuCommand>(raw);
    return items;
}

class AppMenuStateTable : public ::testing::TestWithParam<MenuStateCase> {};

TEST_P(AppMenuStateTable, EnabledItemsAreThoseTheirRespondersValidate)
{
    const MenuStateCase& c = GetParam();
    auto world = testing::makeSweepWorld(c.state);
    ASSERT_TRUE(testing::enterSweepState(*world, c.state));
    if (c.front != Front::mainWindow) {
        ASSERT_TRUE(bringToFront(*world, c.front));
    }
    ShellMainWindow& shell = *world->factory->mainWindow();
    ActionRouter& router = shell.router();
    const std::map<QAction*, MenuCommand> commands = commandItems(shell.menu());
    QMenuBar& bar = *world->window().menuBar();

    std::set<ViewAction> enabledActions;
    std::set<MenuCommand> enabledCommands;
    std::size_t checked = 0;
    for (const testing::MenuPath& path : testing::menuPaths(bar)) {
        SCOPED_TRACE(path.text().toStdString());
        QAction* item = testing::menuItem(bar, path);
        ASSERT_TRUE(item);
        if (const auto action = viewactions::actionOf(*item)) {
            EXPECT_EQ(item->isEnabled(), router.isEnabled(*action));
            if (item->isEnabled())
                enabledActions.insert(*action);
            ++checked;
        } else if (const auto found = commands.find(item); found != commands.end()) {
            if (found->second == MenuCommand::quit)
                continue;
            EXPECT_EQ(item->isEnabled(), router.isEnabled(found->second));
            if (item->isEnabled())
                enabledCommands.insert(found->second);
            ++checked;
        }
    }
    EXPECT_GT(checked, 20u);

    // What every state offers: the window's own commands and the Window menu.
    for (MenuCommand always : {MenuCommand::closeWindow, MenuCommand::minimizeWindow, MenuCommand::toggleFullScreen,
                               MenuCommand::showMainWindow, MenuCommand::showPreferences})
        EXPECT_TRUE(enabledCommands.count(always)) << commandName(always);
    // The detail pane in the main window offers its tabs, Quick Attach and
    // printing; Select All only while a click collects.
    if (c.state.kind == SweepState::Kind::detail && c.front == Front::mainWindow) {
        for (ViewAction action : {ViewAction::showDetails, ViewAction::quickAttach, ViewAction::print})
            EXPECT_TRUE(enabledActions.count(action)) << viewActionName(action);
        EXPECT_FALSE(enabledActions.count(ViewAction::selectAll));
        Preferences::shared().set(std::int64_t{2}, Preferences::cellActionPrimary());
        EXPECT_TRUE(router.isEnabled(ViewAction::selectAll));
        Preferences::shared().set(std::int64_t{0}, Preferences::cellActionPrimary());
    }
    if (c.state.kind != SweepState::Kind::detail && c.front == Front::mainWindow) {
        EXPECT_FALSE(enabledActions.count(ViewAction::showDetails));
    }
}

void PrintTo(const MenuStateCase& c, std::ostream* out)
{
    *out << menuStateName(c);
}

INSTANTIATE_TEST_SUITE_P(States, AppMenuStateTable, ::testing::ValuesIn(menuStateCases()),
                         [](const ::testing::TestParamInfo<MenuStateCase>& info) {
                             return menuStateName(info.param);
                         });

// The keys of the detail's View items reach the pane while the focus is
// anywhere in the main window: each tab's Ctrl+digit shows it, Ctrl+P opens
// the print dialog.
TEST(AppMenuStateKeys, TheDetailsTabKeysAndPrintWorkFromTheMainWindow)
{
    const SweepState state{SweepState::Kind::detail, DetailTab::familyPreview};
    auto world = testing::makeSweepWorld(state);
    ASSERT_TRUE(testing::enterSweepState(*world, state));
    DetailController* pane = testing::sweepDetail(*world);
    ASSERT_TRUE(pane);
    // The window in front, the focus where a user may have left it: the sidebar.
    world->window().activateWindow();
    QApplication::setActiveWindow(&world->window());
    ASSERT_TRUE(testing::processEventsUntil([&] { return QApplication::activeWindow() == &world->window(); }));
    world->outline().setFocus();
    const std::pair<Qt::Key, DetailTab> keys[] = {
        {Qt::Key_3, DetailTab::characters}, {Qt::Key_4, DetailTab::text}, {Qt::Key_7, DetailTab::info},
        {Qt::Key_2, DetailTab::familyList}, {Qt::Key_1, DetailTab::familyPreview},
    };
    for (const auto& [key, tab] : keys) {
        QTest::keyClick(&world->window(), key, Qt::ControlModifier);
        EXPECT_TRUE(testing::processEventsUntil([&] { return pane->currentDetail() == tab; }, 3000))
            << static_cast<int>(tab);
    }

    testing::WindowJanitor janitor(world->window(), testing::WindowJanitor::Answer::escape);
    const qsizetype before = janitor.seen().size();
    QTest::keyClick(&world->window(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(janitor.closeAll());
    bool printDialog = false;
    for (qsizetype i = before; i < janitor.seen().size(); ++i)
        printDialog = printDialog || janitor.seen()[i].startsWith(QLatin1String("QPrintDialog"));
    EXPECT_TRUE(printDialog) << janitor.seen().join(QLatin1Char('\n')).toStdString();
}

// The other windows answer Ctrl+W and Escape by closing, and Ctrl+0 brings
// the main window to the front; the main window stays open throughout.
TEST(AppMenuStateKeys, OtherWindowsCloseOnCtrlWAndEscapeAndCtrl0ShowsTheLibrary)
{
    const SweepState state{SweepState::Kind::oneFont};
    auto world = testing::makeSweepWorld(state);
    ASSERT_TRUE(testing::enterSweepState(*world, state));
    for (const Front front : {Front::duplicates, Front::settings}) {
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_W, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                             std::pair{Qt::Key_Escape, Qt::KeyboardModifiers()}}) {
            SCOPED_TRACE(menuStateName({state, front}) + " key " + std::to_string(key));
            QWidget* window = bringToFront(*world, front);
            ASSERT_TRUE(window);
            QTest::keyClick(window, key, modifiers);
            EXPECT_TRUE(testing::processEventsUntil([&] { return !frontWindow(front); }, 3000));
            EXPECT_TRUE(world->window().isVisible());
        }
        QWidget* window = bringToFront(*world, front);
        ASSERT_TRUE(window);
        QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
        EXPECT_TRUE(testing::processEventsUntil(
            [&] { return QApplication::activeWindow() == &world->window(); }, 3000));
        window->close();
    }
}

// View › Full Screen shows a check mark while the window it acts on fills
// the screen: the main window, and another window in front (Settings).
TEST(AppMenuStateKeys, FullScreenIsCheckedWhileItsWindowFillsTheScreen)
{
    const SweepState state{SweepState::Kind::oneFont};
    auto world = testing::makeSweepWorld(state);
    ASSERT_TRUE(testing::enterSweepState(*world, state));
    MainMenu& menu = world->factory->mainWindow()->menu();
    QAction* item = menu.itemFor(MenuCommand::toggleFullScreen);
    ASSERT_TRUE(item);
    QMenu* view = menu.menuWithTag(MenuTags::viewMenu);
    ASSERT_TRUE(view);
    auto shownChecked = [&] {
        emit view->aboutToShow();
        const bool checked = item->isCheckable() && item->isChecked();
        emit view->aboutToHide();
        return checked;
    };
    for (const Front front : {Front::mainWindow, Front::settings}) {
        SCOPED_TRACE(menuStateName({state, front}));
        QWidget* window = front == Front::mainWindow ? &world->window() : bringToFront(*world, front);
        ASSERT_TRUE(window);
        QApplication::setActiveWindow(window);
        EXPECT_FALSE(shownChecked());
        QTest::keyClick(window, Qt::Key_F11);
        ASSERT_TRUE(testing::processEventsUntil([&] { return window->isFullScreen(); }, 3000));
        EXPECT_TRUE(shownChecked());
        QTest::keyClick(window, Qt::Key_F11);
        ASSERT_TRUE(testing::processEventsUntil([&] { return !window->isFullScreen(); }, 3000));
        EXPECT_FALSE(shownChecked());
        if (front != Front::mainWindow)
            window->close();
    }
}

} // namespace
} // namespace glyphora
