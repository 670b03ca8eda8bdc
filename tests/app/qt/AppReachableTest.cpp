// What a user reaches from the assembled program's menus and panels: the
// File menu's Add Fonts (folders, single font files, other managers' sets,
// backups), View › Source, the sample texts of View › Preview, of the font
// menus and of the preview options' chooser button, the filter bar under the
// search field, the Backup pane's Browse…, and the Help menu's pages, which
// open their address or say plainly that they cannot.

#include "AppLibraryWorld.h"
#include "support/qt/HelpCenter.h"
#include "support/qt/HelpWindow.h"
#include "ImportFixtures.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "app/qt/ImportChooser.h"
#include "app/qt/ShellMainWindow.h"
#include "app/qt/ToolbarSearch.h"
#include "backups/qt/BackupOpenPanel.h"
#include "fileops/FontDelegate.h"
#include "search/qt/FilterBar.h"
#include "search/qt/SearchController.h"
#include "qt/ScriptedDialogs.h"
#include "settings/qt/BackupSettingsController.h"
#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"
#include "sidebar/qt/TokenSearchField.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/controls/qt/Switcher.h"
#include "window/MainMenuLayout.h"
#include "window/PreviewChoices.h"
#include "window/ToolsController.h"
#include "window/qt/MainContentMenus.h"
#include "window/qt/MainMenu.h"
#include "window/qt/PreviewInputController.h"
#include "window/qt/PreviewOptionsController.h"
#include "window/qt/PreviewOptionsOverlay.h"
#include "window/qt/ToolsBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using testing::MenuPath;
using testing::SweepState;
using testing::WindowJanitor;

MenuPath menuPath(std::initializer_list<const char*> titles)
{
    MenuPath made;
    for (const char* title : titles)
        made.titles << QString::fromUtf8(title);
    return made;
}

// The items of a menu that a user can choose, submenus walked.
std::size_t enabledLeafCount(QMenu& menu)
{
    std::size_t enabled = 0;
    for (QAction* action : testing::leafItems(menu))
        enabled += action->isEnabled() ? 1 : 0;
    return enabled;
}

// In every state the sweeps start from, the items that do not depend on
// the selection are there and enabled.
TEST(AppReachable, AddFontsSourceHelpAndTheSampleTextsAreEnabledInEveryState)
{
    const MenuPath always[] = {
        menuPath({"File", "Add Fonts", "Fonts from Folder"}),
        menuPath({"File", "Add Fonts", "Font Files"}),
        menuPath({"File", "Add Fonts", "Google Fonts"}),
        menuPath({"File", "Add Fonts", "System Fonts"}),
        menuPath({"File", "Add Fonts", "Tags", "FontExplorer X"}),
        menuPath({"File", "Add Fonts", "Tags", "Suitcase Fusion"}),
        menuPath({"File", "Add Fonts", "Tags", "RightFont"}),
        menuPath({"File", "Add Fonts", "Tags", "FontBase"}),
        menuPath({"File", "Add Fonts", "Tags", "Imported Folders"}),
        menuPath({"File", "Add Fonts", "Tags", "Import Backup"}),
        menuPath({"Help", "Glyphora Help"}),
        menuPath({"Help", "About Glyphora"}),
    };
    for (const SweepState& state : testing::allSweepStates()) {
        SCOPED_TRACE(testing::sweepStateName(state));
        auto world = testing::makeSweepWorld(state);
        ASSERT_TRUE(testing::enterSweepState(*world, state));
        QMenuBar& bar = *world->window().menuBar();
        MainMenu& menu = world->factory->mainWindow()->menu();
        for (const MenuPath& item : always) {
            SCOPED_TRACE(item.text().toStdString());
            QAction* action = testing::menuItem(bar, item);
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->isEnabled());
        }
        QAction* add = menu.itemWithTag(MenuTags::fileMenu, MenuTags::importSources);
        ASSERT_TRUE(add && add->menu());
        EXPECT_TRUE(add->isEnabled());
        // The sidebar's commands: its tags and the moves between them.
        QAction* source = menu.itemWithTag(MenuTags::viewMenu, MenuTags::viewSource);
        ASSERT_TRUE(source && source->menu());
        EXPECT_TRUE(source->isEnabled());
        EXPECT_GE(enabledLeafCount(*source->menu()), 3u);
        // The sample texts, whatever the front screen.
        QAction* preview = nullptr;
        for (QAction* action : menu.menuWithTag(MenuTags::viewMenu)->actions())
            if (testing::plainTitle(action->text()) == QStringLiteral("Preview"))
                preview = action;
        ASSERT_TRUE(preview && preview->menu());
        testing::validateMenu(*menu.menuWithTag(MenuTags::viewMenu));
        testing::validateMenu(*preview->menu());
        EXPECT_GE(enabledLeafCount(*preview->menu()), 20u);
    }
}

// The backup panel on screen, once it shows.
exchange::BackupOpenPanel* shownBackupPanel()
{
    exchange::BackupOpenPanel* found = nullptr;
    testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<exchange::BackupOpenPanel*>(widget); shown && shown->isVisible())
                found = shown;
        return found != nullptr;
    });
    return found;
}

// Single font files chosen from File › Add Fonts are imported, after the
// import question; a backup chosen in Tags › Import Backup asks what to restore.
TEST(AppReachable, FontFilesAndBackupsChosenFromTheFileMenu)
{
    AppLibraryWorld world;
    const fs::path font = testing::copyFont("GlyphoraTestWide-Regular.ttf", testing::scratchFolder("chosen-font"));
    const fs::path backup = testing::scratchFolder("chosen-backup") / "Chosen.glyphora-backup";
    fs::copy_file(testing::fixture("seeds/BackupFuzzer/backup-v5.json"), backup);
    std::vector<fs::path> answer;
    ImportChooser* chooser = world.factory->importChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->setFileChooser([&](QWidget*, const ImportChooser::FileChoice&,
                                std::function<void(std::vector<fs::path>)> chosen) { chosen(answer); });
    QMenuBar& bar = *world.window().menuBar();
    const auto holds = [&](const std::string& name) {
        const auto fonts = world.library.fonts();
        return std::any_of(fonts.begin(), fonts.end(), [&](const ManagedFont& stored) { return stored.name == name; });
    };
    ASSERT_FALSE(holds("GlyphoraTestWide-Regular"));

    {
        testing::ScriptedDialogs dialogs;
        dialogs.press(QStringLiteral("Import"));
        answer = {font};
        QAction* files = testing::menuItem(bar, menuPath({"File", "Add Fonts", "Font Files"}));
        ASSERT_TRUE(files && files->isEnabled());
        files->trigger();
        EXPECT_TRUE(testing::processEventsUntil([&] { return holds("GlyphoraTestWide-Regular"); }));
    }
    {
        testing::ScriptedDialogs dialogs;
        dialogs.pressEscape();
        QAction* restore = testing::menuItem(bar, menuPath({"File", "Add Fonts", "Tags", "Import Backup"}));
        ASSERT_TRUE(restore && restore->isEnabled());
        restore->trigger();
        exchange::BackupOpenPanel* panel = shownBackupPanel();
        ASSERT_TRUE(panel);
        panel->selectFile(QString::fromStdString(backup.string()));
        static_cast<QDialog*>(panel)->accept();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !dialogs.seen().empty(); }));
        EXPECT_EQ(dialogs.seen().front().title, QStringLiteral("Restore Backup"));
    }
}

// A backup to restore is asked for in one panel, whether from File › Add
// Fonts › Tags › Import Backup or from Settings › Backup › Browse…: its title,
// message and Restore button; a cancel is logged, and the file picked goes
// to the restore.
TEST(AppReachable, BothWaysToRestoreABackupShowTheSamePanel)
{
    AppLibraryWorld world;
    const fs::path backup = testing::scratchFolder("browsed-backup") / "Browsed.glyphora-backup";
    fs::copy_file(testing::fixture("seeds/BackupFuzzer/backup-v5.json"), backup);
    PreferencesWindowController::setAnimationDuration(0);
    PreferencesWindowController* settings = nullptr;
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"File menu",
         [&] {
             QAction* item = testing::menuItem(*world.window().menuBar(),
                                               menuPath({"File", "Add Fonts", "Tags", "Import Backup"}));
             ASSERT_TRUE(item && item->isEnabled());
             item->trigger();
         }},
        {"Backup settings",
         [&] {
             QAction* settingsItem = world.factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences);
             ASSERT_NE(settingsItem, nullptr);
             settingsItem->trigger();
             settings = world.factory->settingsWindow();
             ASSERT_NE(settings, nullptr);
             settings->tabManager().changeTab(settings->tabManager().action(PreferenceTabManager::backupId));
             auto* pane = dynamic_cast<BackupSettingsController*>(settings->currentController());
             ASSERT_NE(pane, nullptr);
             pane->browseButton()->click();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        for (const bool pick : {false, true}) {
            way.open();
            exchange::BackupOpenPanel* panel = shownBackupPanel();
            ASSERT_TRUE(panel);
            EXPECT_EQ(panel->windowTitle(), QStringLiteral("Choose tag backup"));
            QStringList texts;
            for (const QLabel* label : panel->findChildren<QLabel*>())
                if (label->isVisible())
                    texts << label->text();
            EXPECT_TRUE(texts.contains(QStringLiteral("Choose a backup file to import"))) << texts.join(QLatin1Char('|')).toStdString();
            QStringList buttons;
            for (const QDialogButtonBox* box : panel->findChildren<QDialogButtonBox*>())
                for (const QAbstractButton* button : box->buttons())
                    buttons << button->text();
            EXPECT_TRUE(buttons.contains(QStringLiteral("Restore"))) << buttons.join(QLatin1Char('|')).toStdString();
            if (!pick) {
                const std::size_t cancelled = world.log.count("No path selected");
                panel->reject();
                EXPECT_TRUE(testing::processEventsUntil([&] { return world.log.count("No path selected") > cancelled; }));
                continue;
            }
            testing::ScriptedDialogs answers;
            answers.pressEscape();
            panel->selectFile(QString::fromStdString(backup.string()));
            static_cast<QDialog*>(panel)->accept();
            ASSERT_TRUE(testing::processEventsUntil([&] { return !answers.seen().empty(); }));
            EXPECT_EQ(answers.seen().front().title, QStringLiteral("Restore Backup"));
        }
    }
    if (settings)
        settings->close();
}

// A sample text chosen in View › Preview, in a font menu's Preview submenu
// or under the preview options' chooser button becomes what the previews show.
TEST(AppReachable, SampleTextsFromTheViewMenuTheFontMenuAndThePreviewOptions)
{
    AppLibraryWorld world;
    ShellMainWindow& shell = *world.factory->mainWindow();
    ToolsController& tools = shell.tools().tools();
    PreviewChoices& choices = shell.contentMenus().previewChoices();
    const auto& latin = choices.chooser().latinOptions();
    ASSERT_GE(latin.size(), 2u);

    // The View menu.
    const MenuPath first{{QStringLiteral("View"), QStringLiteral("Preview"),
                          testing::plainTitle(QString::fromStdString(latin[0].name))}};
    QAction* viewItem = testing::menuItem(*world.window().menuBar(), first);
    ASSERT_TRUE(viewItem && viewItem->isEnabled());
    viewItem->trigger();
    EXPECT_EQ(tools.displayConfig().content, latin[0].preview);
    // The one in use is marked the next time the menu opens.
    QAction* marked = testing::menuItem(*world.window().menuBar(), first);
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->isChecked());

    // A font menu: its Preview submenu holds the samples after "Adjust Preview...".
    std::shared_ptr<FontDelegate> delegate = world.coordinator->overviewCoordinator()->overview->fontDelegate();
    ASSERT_TRUE(delegate && delegate->previewEntries);
    const MenuEntries entries = delegate->previewEntries();
    const auto sample = std::find_if(entries.begin(), entries.end(), [&](const MenuEntry& entry) {
        return entry.title == latin[1].name && entry.action == FontCommand::choosePreview;
    });
    ASSERT_NE(sample, entries.end());
    EXPECT_TRUE(delegate->perform(sample->action, sample->payload));
    EXPECT_EQ(tools.displayConfig().content, latin[1].preview);
    // Its "Adjust Preview..." opens the preview options of the main window.
    EXPECT_TRUE(delegate->perform(FontCommand::showPreviewOptions, {}));
    PreviewOptionsController* panel = shell.previewOptions().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(world.log.count("No responder for"), 0u);
    // The font menus of the other windows offer the same samples and options.
    for (const auto& member : {world.coordinator->duplicateFinder(), world.coordinator->familyEditor()}) {
        ASSERT_TRUE(member && member->fontDelegate);
        EXPECT_TRUE(member->fontDelegate->previewEntries && !member->fontDelegate->previewEntries().empty());
        EXPECT_TRUE(member->fontDelegate->showPreviewOptions);
    }
    panel = shell.previewOptions().panel();
    ASSERT_NE(panel, nullptr);

    // The chooser button of the options' text field.
    PreviewInputController& input = panel->inputController();
    EXPECT_TRUE(input.chooserButton().isEnabled());
    std::unique_ptr<QMenu> chooser(input.makeChooserMenu());
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    QAction* row = nullptr;
    for (QAction* action : testing::leafItems(*chooser))
        if (action->text() == QString::fromStdString(latin[0].name))
            row = action;
    ASSERT_NE(row, nullptr);
    row->trigger();
    EXPECT_EQ(input.currentContent(), latin[0].preview);
}

// The filter bar rides in the search field's suggestions panel; its
// switchers narrow the list and keep the panel open.
TEST(AppReachable, TheFilterBarShowsUnderTheSearchFieldAndFilters)
{
    AppLibraryWorld world;
    ToolbarSearch* search = world.factory->toolbarSearch();
    ASSERT_NE(search, nullptr);
    SearchController& controller = search->controller();
    TokenSearchField& field = controller.searchField();
    QApplication::setActiveWindow(&world.window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.window()));
    ASSERT_TRUE(field.isEnabled());
    field.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(testing::processEventsUntil([&] { return controller.suggestionsShown(); }));
    SuggestionsWindowController& panel = controller.suggestionsController();
    auto* bar = dynamic_cast<FilterBar*>(panel.accessoryView());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Above the suggestions, and the panel wide enough for it.
    EXPECT_LT(bar->mapTo(&panel, QPoint(0, 0)).y(), panel.suggestionsController().mapTo(&panel, QPoint(0, 0)).y());
    EXPECT_GE(panel.width(), bar->sizeHint().width());

    Switcher& weight = bar->group(FilterState::Group::weight);
    ASSERT_FALSE(weight.buttons().empty());
    QTest::mouseClick(weight.buttons().front(), Qt::LeftButton);
    EXPECT_FALSE(search->model().filterState().currentFilters().empty());
    EXPECT_TRUE(search->model().isFiltering());
    // The click left the caret in the field: the panel stays.
    EXPECT_TRUE(controller.suggestionsShown());
    EXPECT_TRUE(field.hasFocus());
}

// Help's pages: with a content server they open in the browser; without one
// the help that ships with the program shows, and no website is offered.
TEST(AppReachable, HelpPagesOpenTheirAddressOrTheShippedHelp)
{
    AppLibraryWorld world;
    QMenuBar& bar = *world.window().menuBar();
    const std::string server = Preferences::shared().string(Preferences::contentServerURL());
    Preferences::shared().set(std::string(), Preferences::contentServerURL());
    {
        testing::ScriptedDialogs dialogs; // an alert would fail the test
        QAction* help = testing::menuItem(bar, menuPath({"Help", "Glyphora Help"}));
        ASSERT_TRUE(help && help->isEnabled());
        help->trigger();
        HelpWindow* window = world.factory->helpCenter()->helpWindow();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->currentArticle(), "index");
        window->close();
        EXPECT_EQ(testing::menuItem(bar, menuPath({"Help", "Glyphora Website"})), nullptr);
        EXPECT_TRUE(dialogs.seen().empty());
    }
    Preferences::shared().set(std::string("https://pages.example/"), Preferences::contentServerURL());
    for (const char* item : {"Glyphora Help", "Glyphora Website"}) {
        SCOPED_TRACE(item);
        WindowJanitor janitor(world.window(), WindowJanitor::Answer::firstButton);
        QAction* action = testing::menuItem(bar, menuPath({"Help", item}));
        ASSERT_TRUE(action && action->isEnabled());
        action->trigger();
        ASSERT_TRUE(janitor.closeAll());
        ASSERT_EQ(janitor.openedLinks().size(), 1u);
        EXPECT_EQ(janitor.openedLinks().front().toString(),
                  std::string(item) == "Glyphora Help" ? QStringLiteral("https://pages.example/help/articles?utm_source=app")
                                                       : QStringLiteral("https://pages.example/?utm_source=app"));
        EXPECT_TRUE(janitor.seen().isEmpty());
    }
    Preferences::shared().set(server, Preferences::contentServerURL());
}

} // namespace
} // namespace glyphora
