// "Pair..." in the program: the font context menu's row opens the
// coordinator's pairing studio with the fonts, and a second use fills the
// window that is open; the detail pane's layouts open a new one. A font's
// details asked for in a pairing window open in the main window. The View
// menu's sidebar item acts on the sidebar of the active window, main or
// pairing.

#include "app/qt/PairingStudioMember.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailTextController.h"
#include "fileops/qt/ExportChooser.h"
#include "window/MainMenuLayout.h"
#include "app/qt/OverviewRoute.h"
#include "window/OverviewCoordinator.h"
#include "navigation/Router.h"
#include "window/qt/MainContentMenus.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainWindow.h"
#include "window/qt/PreviewOptionsOverlay.h"
#include "fileops/FontDelegate.h"
#include "window/qt/ViewMenuActions.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "base/defaults/UserDefaults.h"
#include "sidebar/qt/TagAttachController.h"
#include "sidebar/qt/TagAttachPopoverController.h"
#include "preview/TextLayout.h"
#include "preview/qt/TextBlockPopover.h"
#include "window/qt/MainViewMenu.h"
#include "window/MainContentActions.h"
#include "window/ToolsController.h"
#include "window/qt/ToolsBar.h"

#include "AppLibraryWorld.h"
#include "qt/SaveShot.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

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

// The row titled `text` in the menu or any of its submenus, each opened as
// the pointer opens it (the tags' submenus make their rows then).
QAction* menuRow(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
        if (QMenu* submenu = action->menu()) {
            emit submenu->aboutToShow();
            if (QAction* found = menuRow(*submenu, text))
                return found;
        }
    }
    return nullptr;
}

// The View menu's item that sends the action; null when there is none.
QAction* viewMenuItem(const QMenu& menu, ViewAction sent)
{
    for (QAction* action : menu.actions())
        if (viewactions::actionOf(*action) == sent)
            return action;
    return nullptr;
}

// Animations take no time while it lives.
struct StillMotion {
    StillMotion() { Preferences::shared().storage()->set(ReducedMotion::preferenceName, DefaultsValue(true)); }
    ~StillMotion() { Preferences::shared().storage()->remove(ReducedMotion::preferenceName); }
};

// Opens the studio's window over every library font; null when none opened.
PairingWindow* openPairingWindow(AppLibraryWorld& world)
{
    std::vector<std::string> ids;
    for (const ManagedFont& font : world.library.fonts())
        ids.push_back(font.id);
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    if (!member || !member->studio || ids.empty())
        return nullptr;
    member->studio->show(ids, ids.front(), DisplayConfig{});
    return member->studio->windows().size() == 1 ? member->studio->windows().front() : nullptr;
}

void makeActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    glyphora::testing::processEventsUntil([&] { return QApplication::activeWindow() == &window; });
}

} // namespace

TEST(PairingInTheProgram, ViewMenuSidebarItemTogglesTheActiveWindowsSidebar)
{
    AppLibraryWorld world;
    StillMotion still;
    ShellMainWindow& shell = *world.factory->mainWindow();
    SplitView& mainSplit = shell.splitViewController().view();
    const double mainWidth = mainSplit.sidebarWidth();
    ASSERT_GT(mainWidth, 0);
    QMenu* view = shell.menu().menuWithTag(MenuTags::viewMenu);
    ASSERT_TRUE(view);
    QAction* item = viewMenuItem(*view, ViewAction::toggleSidebar);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    // Among the window's own items, just before Full Screen.
    const QList<QAction*> items = view->actions();
    const auto at = items.indexOf(item);
    ASSERT_LT(at + 1, items.size());
    EXPECT_EQ(items[at + 1], shell.menu().itemFor(MenuCommand::toggleFullScreen));
    const auto openMenu = [view, item] {
        emit view->aboutToHide();
        emit view->aboutToShow();
        // As it reads, without the mark of its access key.
        return item->isEnabled() ? item->text().remove(QLatin1Char('&')) : QString();
    };

    // The main window: the item closes its sidebar, then its key opens it again.
    makeActive(world.window());
    EXPECT_EQ(openMenu(), QStringLiteral("Hide Sidebar"));
    item->trigger();
    EXPECT_TRUE(mainSplit.isCollapsed());
    EXPECT_EQ(mainSplit.paneWidth(), 0);
    EXPECT_TRUE(Preferences::shared().boolValue(Preferences::sidebarCollapsed()));
    EXPECT_EQ(openMenu(), QStringLiteral("Show Sidebar"));
    glyphora::testing::saveShot(world.window(), "main-window-sidebar-hidden-from-view-menu");
    emit view->aboutToHide();
    QTest::keyClick(&world.window(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(mainSplit.sidebarWidth(), mainWidth);
    EXPECT_FALSE(Preferences::shared().boolValue(Preferences::sidebarCollapsed()));

    // A pairing window: the same item, in its own menu bar, acts on its sidebar only.
    PairingWindow* opened = openPairingWindow(world);
    ASSERT_TRUE(opened);
    PairingWindow& window = *opened;
    EXPECT_TRUE(window.menuBar()->actions().contains(view->menuAction()));
    SplitView& pairingSplit = *window.splitView();
    const double pairingWidth = pairingSplit.sidebarWidth();
    ASSERT_GT(pairingWidth, 0);
    makeActive(window);
    EXPECT_EQ(openMenu(), QStringLiteral("Hide Sidebar"));
    item->trigger();
    EXPECT_TRUE(pairingSplit.isCollapsed());
    EXPECT_FALSE(mainSplit.isCollapsed());
    EXPECT_EQ(openMenu(), QStringLiteral("Show Sidebar"));
    emit view->aboutToHide();
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(pairingSplit.sidebarWidth(), pairingWidth);
    EXPECT_FALSE(mainSplit.isCollapsed());
    window.close();
}

TEST(PairingInTheProgram, FontMenuPairRowOpensTheStudio)
{
    AppLibraryWorld world;
    std::shared_ptr<FontDelegate> delegate = world.coordinator->overviewCoordinator()->overview->fontDelegate();
    ASSERT_TRUE(delegate);
    const std::vector<ManagedFont> fonts = world.library.fonts();
    ASSERT_GE(fonts.size(), 2u);

    FontDelegate::Origin origin;
    origin.name = fonts.front().id;
    const MenuEntries rows = delegate->menus().menu({fonts.front(), fonts.back()}, origin);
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
    // "Adjust Preview..." of its font menus answers in the window, not in the main window.
    ASSERT_TRUE(member->fontDelegate);
    EXPECT_TRUE(member->fontDelegate->perform(FontCommand::showPreviewOptions, {}));
    EXPECT_EQ(world.factory->mainWindow()->previewOptions().panel(), nullptr);
    EXPECT_EQ(world.log.count("No responder for"), 0u);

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

TEST(PairingInTheProgram, ViewDetailsInTheSidebarShowsTheFontInTheMainWindow)
{
    AppLibraryWorld world;
    const std::vector<ManagedFont> fonts = world.library.fonts();
    ASSERT_GE(fonts.size(), 2u);
    std::vector<std::string> ids;
    for (const ManagedFont& font : fonts)
        ids.push_back(font.id);
    PairingWindow* opened = openPairingWindow(world);
    ASSERT_TRUE(opened);
    PairingWindow& window = *opened;
    PairingCandidateCell* cell = window.sidebar()->cell(0);
    ASSERT_TRUE(cell && cell->row().font);
    const std::string rowFontID = cell->row().font->id;

    // Another font's detail is open in the main window, which is then put away.
    const auto& router = world.coordinator->router();
    const auto other = std::find_if(ids.begin(), ids.end(), [&](const std::string& id) { return id != rowFontID; });
    ASSERT_NE(other, ids.end());
    world.coordinator->overviewCoordinator()->overview->showDetail(*other, std::nullopt);
    ASSERT_TRUE(glyphora::testing::processEventsUntil([&] { return router->stack().size() == 2; }));
    world.window().hide();

    std::unique_ptr<QMenu> menu(cell->makeContextMenu());
    QAction* details = menuRow(*menu, QStringLiteral("View Details"));
    ASSERT_TRUE(details);
    details->trigger();

    // The main window comes back with the row's font on the Info tab, over
    // the overview: the other detail is gone, not covered.
    EXPECT_TRUE(world.window().isVisible());
    const auto shownDetail = [&]() -> DetailController* {
        if (router->stack().size() != 2)
            return nullptr;
        auto* pane = dynamic_cast<DetailController*>(router->top().get());
        return pane && pane->fontItem().id() == rowFontID && pane->currentDetail() ? pane : nullptr;
    };
    ASSERT_TRUE(glyphora::testing::processEventsUntil([&] { return shownDetail() != nullptr; }));
    EXPECT_EQ(shownDetail()->currentDetail(), std::optional<Detail>(DetailTab::info));
    EXPECT_TRUE(dynamic_cast<const OverviewRoute*>(router->stack().front().get()));
    glyphora::testing::processEventsUntil([] { return false; }, 300);
    glyphora::testing::saveShot(world.window(), "pairing-view-details-in-main-window");
    window.close();
}

TEST(PairingInTheProgram, PairOnTheDetailTextTabStartsFromItsLayoutThenFillsTheFrontWindow)
{
    AppLibraryWorld world;
    const std::vector<ManagedFont> fonts = world.library.fonts();
    ASSERT_GE(fonts.size(), 2u);
    const auto& router = world.coordinator->router();
    world.coordinator->overviewCoordinator()->overview->showDetail(fonts.front().id, DetailTab::text);
    DetailController* pane = nullptr;
    ASSERT_TRUE(glyphora::testing::processEventsUntil([&] {
        pane = router->stack().size() == 2 ? dynamic_cast<DetailController*>(router->top().get()) : nullptr;
        return pane && pane->currentDetail() == std::optional<Detail>(DetailTab::text);
    }));
    auto* text = dynamic_cast<DetailTextController*>(pane->shownController());
    ASSERT_TRUE(text && text->model());
    const std::string tabLayout = text->model()->layout().id.name;
    // The tab's layout is not the one a pairing window opened from fonts takes.
    ASSERT_NE(tabLayout, Preferences::shared().string(Preferences::pairingStudioLayout()));

    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio);
    ActionSender sender;
    ASSERT_TRUE(pane->validateAction(ViewAction::pairFonts));
    pane->performAction(ViewAction::pairFonts, sender);
    ASSERT_EQ(member->studio->windows().size(), 1u);
    PairingWindow& window = *member->studio->windows().front();
    EXPECT_EQ(window.model().layout()->layout().id.name, tabLayout);
    // A copy: the tab keeps its own.
    EXPECT_NE(window.model().layout(), text->model());
    EXPECT_GE(window.model().candidateCount(), 1u);

    // With a pairing window open, the fonts go into it.
    pane->performAction(ViewAction::pairFonts, sender);
    EXPECT_EQ(member->studio->windows().size(), 1u);
    window.close();
}

// The sidebar row's menu acts on its row and on this window: "Pair..." opens
// the window again in a new one (it does not refill this one), "Attach..."
// tags the clicked row's family, "Adjust Preview..." opens that row's block
// settings, never the main window's preview options.
TEST(PairingInTheProgram, SidebarRowMenuActsOnItsRowAndItsWindow)
{
    AppLibraryWorld world;
    StillMotion still;
    PairingWindow* opened = openPairingWindow(world);
    ASSERT_TRUE(opened);
    PairingWindow& window = *opened;
    makeActive(window);
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio);
    ASSERT_GE(window.model().assignments().size(), 2u);
    // The last row, while only the first block is chosen.
    const std::size_t row = window.model().assignments().size() - 1;
    window.model().blockSelection()->selectOnly(0);
    PairingCandidateCell* cell = window.sidebar()->cell(row);
    ASSERT_TRUE(cell && cell->row().font);
    const std::string family = cell->row().font->name;
    const std::size_t candidates = window.model().candidateCount();

    const auto trigger = [&](const QString& text) {
        std::unique_ptr<QMenu> menu(cell->makeContextMenu());
        QAction* item = menuRow(*menu, text);
        EXPECT_TRUE(item) << text.toStdString();
        if (item)
            item->trigger();
        QApplication::processEvents();
    };

    trigger(QStringLiteral("Attach..."));
    ASSERT_TRUE(window.quickAttachPopover());
    EXPECT_NE(window.quickAttachPopover()->controller()->name().find(family), std::string::npos)
        << window.quickAttachPopover()->controller()->name();
    window.quickAttachPopover()->close();

    trigger(QStringLiteral("Adjust Preview..."));
    EXPECT_EQ(window.model().blockSelection()->last(), std::optional<std::size_t>(row));
    EXPECT_EQ(world.factory->mainWindow()->previewOptions().panel(), nullptr);
    // The row's block settings open beside it.
    QWidget* settings = nullptr;
    EXPECT_TRUE(glyphora::testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* popover = qobject_cast<TextBlockPopover*>(widget); popover && popover->isVisible())
                settings = popover;
        return settings != nullptr;
    }, 3000));
    if (settings)
        settings->close();

    trigger(QStringLiteral("Pair..."));
    ASSERT_EQ(member->studio->windows().size(), 2u);
    EXPECT_EQ(member->studio->windows().back()->model().candidateCount(), candidates);
    EXPECT_EQ(window.model().candidateCount(), candidates);
    EXPECT_EQ(world.log.count("No responder for"), 0u);
    for (PairingWindow* each : member->studio->windows())
        each->close();
}

// While a pairing window is in front the View menu holds its items only:
// the main window's screen items (grid, list, detail tabs) come back with
// the main window.
TEST(PairingInTheProgram, TheViewMenuOffersThePairingWindowsOwnItems)
{
    AppLibraryWorld world;
    StillMotion still;
    ShellMainWindow& shell = *world.factory->mainWindow();
    QMenu* view = shell.menu().menuWithTag(MenuTags::viewMenu);
    ASSERT_TRUE(view);
    const QList<QAction*> screenItems = shell.contentMenus().viewMenu().overviewItems();
    ASSERT_FALSE(screenItems.isEmpty());
    const auto shown = [&] {
        emit view->aboutToShow();
        const bool any = std::any_of(screenItems.begin(), screenItems.end(),
                                     [&](QAction* item) { return view->actions().contains(item); });
        emit view->aboutToHide();
        return any;
    };
    makeActive(world.window());
    EXPECT_TRUE(shown());

    PairingWindow* opened = openPairingWindow(world);
    ASSERT_TRUE(opened);
    makeActive(*opened);
    EXPECT_FALSE(shown());
    // Its own items stay: the sidebar item names its sidebar.
    QAction* sidebar = viewMenuItem(*view, ViewAction::toggleSidebar);
    ASSERT_TRUE(sidebar);
    emit view->aboutToShow();
    EXPECT_TRUE(sidebar->isEnabled());
    emit view->aboutToHide();

    opened->close();
    makeActive(world.window());
    EXPECT_TRUE(shown());
    // Without opening the menu, the screen items' keys work again.
    EXPECT_TRUE(std::all_of(screenItems.begin(), screenItems.end(),
                            [&](QAction* item) { return view->actions().contains(item); }));
}

// The pairing window has no buttons for the primary layouts: its toolbar's
// layout drop-down offers every layout, primary ones first. It opens below
// the button, clear of it, with no row chosen, as a drop-down does.
TEST(PairingInTheProgram, TheLayoutDropDownOffersEveryLayoutBelowItsButton)
{
    AppLibraryWorld world;
    StillMotion still;
    std::shared_ptr<FontDelegate> delegate = world.coordinator->overviewCoordinator()->overview->fontDelegate();
    ASSERT_TRUE(delegate);
    const std::vector<ManagedFont> fonts = world.library.fonts();
    ASSERT_GE(fonts.size(), 2u);
    FontDelegate::Origin origin;
    origin.name = fonts.front().id;
    const MenuEntries rows = delegate->menus().menu({fonts.front(), fonts.back()}, origin);
    const MenuEntry* pair = findPairRow(rows);
    ASSERT_TRUE(pair);
    ASSERT_TRUE(delegate->perform(pair->action, pair->payload));
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio && member->studio->windows().size() == 1u);
    PairingWindow& window = *member->studio->windows().front();
    makeActive(window);
    window.move(window.screen()->availableGeometry().topLeft());

    QAbstractButton* button = window.toolbar()->layoutButton();
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QMenu* menu = nullptr;
    glyphora::testing::processEventsUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    });
    ASSERT_TRUE(menu);

    QStringList titles;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            titles.push_back(action->text());
    const auto primary = TextLayout::primaryLayoutIDs();
    ASSERT_FALSE(primary.empty());
    for (std::size_t index = 0; index < primary.size(); ++index) {
        const QString title = QString::fromStdString(primary[index].userFriendlyName.value_or(primary[index].name));
        SCOPED_TRACE(title.toStdString());
        // The primary layouts come first, in their order.
        ASSERT_GT(titles.size(), qsizetype(index));
        EXPECT_EQ(titles[qsizetype(index)], title);
    }
    for (const auto& id : TextLayout::secondaryLayoutIDs())
        EXPECT_TRUE(titles.contains(QString::fromStdString(id.userFriendlyName.value_or(id.name))));

    const QRect control(button->mapToGlobal(QPoint(0, 0)), button->size());
    const QRect placed = menu->geometry();
    EXPECT_FALSE(placed.intersects(control));
    if (placed.top() > control.bottom())
        EXPECT_EQ(placed.top(), control.bottom() + 1 + 10);
    else
        EXPECT_EQ(placed.bottom(), control.top() - 1);
    EXPECT_EQ(menu->activeAction(), nullptr);
    glyphora::testing::saveShot(*menu, "pairing-layout-drop-down");
    menu->close();
    window.close();
}

// A new pairing window starts from the main toolbar's display settings; the
// pairing action with no font to pair opens nothing.
TEST(PairingInTheProgram, ANewWindowTakesTheToolbarsSettingsAndNoFontsOpenNone)
{
    AppLibraryWorld world;
    StillMotion still;
    ShellMainWindow& shell = *world.factory->mainWindow();
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio);

    // Nothing chosen in the main window: the action has nothing to pair.
    makeActive(world.window());
    MainContentActions& actions = shell.contentMenus().actions();
    ActionSender sender;
    actions.performAction(ViewAction::pairFonts, sender);
    QApplication::processEvents();
    EXPECT_TRUE(member->studio->windows().empty());

    ToolsController& tools = shell.tools().tools();
    DisplayOptions options = tools.displayConfig().options;
    options = DisplayOptions(options.rawValue ^ DisplayOptions::outlined);
    tools.setOptions(options);
    const DisplayConfig expected = tools.displayConfig();

    std::shared_ptr<FontDelegate> delegate = world.coordinator->overviewCoordinator()->overview->fontDelegate();
    const std::vector<ManagedFont> fonts = world.library.fonts();
    ASSERT_GE(fonts.size(), 2u);
    FontDelegate::Origin origin;
    origin.name = fonts.front().id;
    const MenuEntries rows = delegate->menus().menu({fonts.front(), fonts.back()}, origin);
    const MenuEntry* pair = findPairRow(rows);
    ASSERT_TRUE(pair);
    ASSERT_TRUE(delegate->perform(pair->action, pair->payload));
    ASSERT_EQ(member->studio->windows().size(), 1u);
    PairingWindow& window = *member->studio->windows().front();
    const DisplayConfig shown = window.model().displayConfig();
    EXPECT_EQ(shown.options.rawValue, expected.options.rawValue);
    EXPECT_EQ(shown.features.enabledFeatures, expected.features.enabledFeatures);
    window.close();
}
