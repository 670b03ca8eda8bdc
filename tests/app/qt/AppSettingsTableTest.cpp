// Each setting of the settings window (General, Library, Activation and
// Backup), changed there as a user does (its check box clicked, its pop-up
// menu's item chosen, its button pressed) while the program runs, changes the
// behaviour it names, checked through the program: what a click on a font
// opens, the tab a detail opens on, the tag or Quick Collection a restart
// shows, the folder dialog's hidden-files box, the theme, the autostart entry,
// what an import skips, the font menu's activation row, what a quit clears,
// where a backup is offered and what a failed one says. A setting that acts
// only at a moment a test cannot bring about (a daily update check, a drag)
// is checked in what that moment reads.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "FixedAppearanceSource.h"
#include "integration/qt/ActivationSettingsPane.h"
#include "platform/facilities/desktop/LoginItem.h"
#include "settings/GeneralSettingsModel.h"
#include "settings/LibrarySettingsModel.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/Dropdown.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "app/qt/FilePanel.h"
#include "app/qt/ImportChooser.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailController.h"
#include "library/Container.h"
#include "settings/qt/BackupSettingsController.h"
#include "exchange/BackupExporter.h"
#include "exchange/StorageBackup.h"
#include "library/TagDescriptor.h"
#include "library/TagStorage.h"
#include "settings/qt/PreferencesWindowController.h"
#include "qt/ScriptedDialogs.h"
#include "backups/qt/BackupSavePanel.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/controls/qt/PathControl.h"
#include "ui/grid/qt/GridView.h"
#include "navigation/Router.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "window/qt/MainMenu.h"
#include "lists/qt/OutlineView.h"
#include "window/qt/OverviewTableController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QPointer>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QFileDialog>
#include <QWheelEvent>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <functional>
#include <set>

namespace glyphora {
namespace {

using testing::rightClick;

using testing::SweepState;

PreferencesWindowController* settingsWindowOf()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<PreferencesWindowController*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The settings window opened from the menu, on the pane.
PreferencesWindowController* openSettingsPane(AppLibraryWorld& world, const char* pane)
{
    QAction* item = world.factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences);
    if (!item)
        return nullptr;
    item->trigger();
    PreferencesWindowController* window = nullptr;
    if (!testing::processEventsUntil([&] { return (window = settingsWindowOf()) != nullptr; }, 5000)) {
        ADD_FAILURE() << "no settings window";
        return nullptr;
    }
    window->show(pane);
    return window;
}

// Clicks the check box of the pane's row whose option reads `option`, until
// it shows `on`.
bool setToggle(AppLibraryWorld& world, const char* pane, const QString& option, bool on)
{
    PreferencesWindowController* window = openSettingsPane(world, pane);
    if (!window)
        return false;
    for (QCheckBox* box : window->currentController()->findChildren<QCheckBox*>()) {
        if (box->text() != option)
            continue;
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        const bool done = box->isChecked() == on;
        window->close();
        return done;
    }
    window->close();
    return false;
}

// Clicks the check box of the pane's row whose option reads `option`, for a
// row whose state follows the work it starts (a source added or removed).
bool clickToggle(AppLibraryWorld& world, const char* pane, const QString& option)
{
    PreferencesWindowController* window = openSettingsPane(world, pane);
    if (!window)
        return false;
    for (QCheckBox* box : window->currentController()->findChildren<QCheckBox*>()) {
        if (box->text() != option)
            continue;
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        window->close();
        return true;
    }
    window->close();
    return false;
}

// Chooses the item `choice` of the pane's pop-up menu named `label`; the
// settings' menus are the kit's dropdowns, so a plain combo box is not found.
bool choose(AppLibraryWorld& world, const char* pane, const QString& label, const QString& choice)
{
    PreferencesWindowController* window = openSettingsPane(world, pane);
    if (!window)
        return false;
    // A drop-down is named by the caption beside it, without its colon.
    QString name = label;
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    for (auto* combo : window->currentController()->findChildren<Dropdown*>()) {
        if (combo->accessibleName() != name)
            continue;
        const int index = combo->findText(choice);
        if (index < 0)
            break;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        window->close();
        return true;
    }
    window->close();
    return false;
}

OverviewTableController* settingsList(AppLibraryWorld& world)
{
    OverviewTableController* list = nullptr;
    testing::processEventsUntil(
        [&] {
            list = dynamic_cast<OverviewTableController*>(
                world.coordinator->overviewCoordinator()->overview->controller().get());
            return list && list->tableModel().rowCount() > 0;
        },
        10000);
    return list;
}

// The detail pane that opened, on its first tab; null when none did.
DetailController* openedDetail(AppLibraryWorld& world, int limitMs = 5000)
{
    DetailController* pane = nullptr;
    testing::processEventsUntil(
        [&] { return (pane = testing::sweepDetail(world)) && pane->currentDetail().has_value(); }, limitMs);
    return pane && pane->currentDetail() ? pane : nullptr;
}

void closeDetailPane(AppLibraryWorld& world)
{
    const auto& router = world.coordinator->router();
    if (router->stack().size() > 1)
        router->pop(Router::Predicate(), false);
    testing::processEventsUntil([&] { return router->stack().size() == 1; }, 5000);
}

// A plain click on the first cell of the grid, as the cell reports it;
// answers the id of the cell's font.
std::string clickFirstCell(AppLibraryWorld& world)
{
    GridController* grid = testing::sweepGrid(world);
    if (!grid)
        return {};
    std::vector<GridCell*> cells = grid->gridView().visibleCells();
    std::sort(cells.begin(), cells.end(), [](GridCell* a, GridCell* b) { return a->index < b->index; });
    const std::string id = grid->container()->managed(static_cast<std::size_t>(cells.front()->index)).id;
    cells.front()->delegate->gridCellClicked(*cells.front(), Qt::NoModifier);
    return id;
}

// Double-clicks the list's first row.
void doubleClickFirstRow(AppLibraryWorld& world)
{
    OverviewTableController* list = settingsList(world);
    ASSERT_TRUE(list);
    FontTableModel& rows = list->tableModel();
    OutlineView& view = *list->tableDelegate().outlineView();
    // On the row's second cell: the first holds a family's disclosure.
    const QRect rect = view.visualRect(rows.index(0, std::min(1, rows.columnCount() - 1)));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

std::size_t collectedCount(AppLibraryWorld& world)
{
    return world.library.storage()->makeContainer(Tag::quickCollection())->managedFonts().size();
}

// A tag of the sidebar other than all fonts.
std::optional<Tag> otherTag(AppLibraryWorld& world)
{
    for (int row = 0; row < world.outline().numberOfRows(); ++row) {
        const auto node = world.outline().sidebarModel()->node(world.outline().indexForRow(row));
        if (node && node->tag() && *node->tag() != Tag::all() && node->tag()->id().rfind("glyphora/", 0) == 0)
            return *node->tag();
    }
    return std::nullopt;
}

// The visible top-level widget of the type, once one shows.
template <typename T>
T* shownWindow(int limitMs = 5000)
{
    T* found = nullptr;
    testing::processEventsUntil(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = dynamic_cast<T*>(widget); shown && shown->isVisible())
                    found = shown;
            return found != nullptr;
        },
        limitMs);
    return found;
}

// Settings › Backup › Create Backup, as a click; answers the panel it opens.
exchange::BackupSavePanel* createBackupFromSettings(AppLibraryWorld& world)
{
    PreferencesWindowController* window = openSettingsPane(world, PreferenceTabManager::backupId);
    if (!window)
        return nullptr;
    auto* pane = dynamic_cast<BackupSettingsController*>(window->currentController());
    if (!pane)
        return nullptr;
    QTest::mouseClick(pane->exportButton(), Qt::LeftButton);
    return shownWindow<exchange::BackupSavePanel>();
}

// The titles of the visible rows of the font menu of the grid's first cell.
QStringList fontMenuRows(AppLibraryWorld& world)
{
    GridController* grid = testing::sweepGrid(world);
    if (!grid)
        return {};
    QWidget& view = grid->gridView().visibleCells().front()->view();
    rightClick(view, QPoint(view.width() / 2, view.height() / 2));
    QMenu* menu = shownWindow<QMenu>();
    if (!menu)
        return {};
    QStringList rows;
    for (QAction* action : menu->actions())
        if (action->isVisible())
            rows << testing::plainTitle(action->text());
    menu->close();
    return rows;
}

// The program's quit clean-up (the Quick Collection saved, temporary
// activations cleared as set), then the program started again.
void quitAndRestart(AppLibraryWorld& world)
{
    bool ended = false;
    if (world.coordinator->shouldAppTerminate([&] { ended = true; }) == TerminateReply::now)
        ended = true;
    ASSERT_TRUE(testing::processEventsUntil([&] { return ended; }, 10000));
    world.restart();
}

// The Activation pane, open.
ActivationSettingsPane* activationPane(AppLibraryWorld& world)
{
    PreferencesWindowController* window = openSettingsPane(world, PreferenceTabManager::activationId);
    return window ? window->findChild<ActivationSettingsPane*>() : nullptr;
}

struct SettingCase {
    const char* name;
    Overview::Display display;
    // Changes the setting through the settings window, then checks the
    // behaviour it names.
    std::function<void(AppLibraryWorld&)> run;
};

const QString generalAction = QStringLiteral("Default Action:");
const QString generalDetailTab = QStringLiteral("Default Detail Tab:");

const SettingCase settingCases[] = {
    {"ClickFontToSelectSelects", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         ASSERT_TRUE(choose(world, PreferenceTabManager::generalId, generalAction,
                            QStringLiteral("Click font to view details")));
         ASSERT_TRUE(
             choose(world, PreferenceTabManager::generalId, generalAction, QStringLiteral("Click font to select")));
         ASSERT_FALSE(clickFirstCell(world).empty());
         EXPECT_FALSE(openedDetail(world, 1000));
         EXPECT_EQ(collectedCount(world), 0u);
     }},
    {"ClickFontToViewDetailsOpensTheGridsFont", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         ASSERT_TRUE(choose(world, PreferenceTabManager::generalId, generalAction,
                            QStringLiteral("Click font to view details")));
         const std::string clicked = clickFirstCell(world);
         ASSERT_FALSE(clicked.empty());
         DetailController* pane = openedDetail(world);
         ASSERT_TRUE(pane);
         EXPECT_EQ(pane->fontItem().id(), clicked);
         EXPECT_EQ(collectedCount(world), 0u);
     }},
    {"ClickFontToViewDetailsOpensTheListsFont", Overview::Display::list,
     [](AppLibraryWorld& world) {
         ASSERT_TRUE(choose(world, PreferenceTabManager::generalId, generalAction,
                            QStringLiteral("Click font to view details")));
         OverviewTableController* list = settingsList(world);
         ASSERT_TRUE(list);
         OutlineView& view = *list->tableDelegate().outlineView();
         const QModelIndex first = list->tableModel().index(0, 0);
         const std::string expected = list->tableModel().fonts(first).front().id;
         QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(first).center());
         DetailController* pane = openedDetail(world);
         ASSERT_TRUE(pane);
         EXPECT_EQ(pane->fontItem().id(), expected);
     }},
    {"ClickFontToCollectCollects", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         ASSERT_TRUE(
             choose(world, PreferenceTabManager::generalId, generalAction, QStringLiteral("Click font to collect")));
         // The grid follows the preference on the main queue.
         ASSERT_TRUE(testing::mainQueueRuns());
         ASSERT_FALSE(clickFirstCell(world).empty());
         // The cell's fonts: a family cell collects its faces.
         EXPECT_TRUE(testing::processEventsUntil([&] { return collectedCount(world) > 0; }));
         EXPECT_FALSE(openedDetail(world, 500));
     }},
    {"DefaultDetailTabOpensTheChosenTab", Overview::Display::list,
     [](AppLibraryWorld& world) {
         for (const auto& [title, tab] : {std::pair{"Text", DetailTab::text}, std::pair{"Info", DetailTab::info},
                                          std::pair{"Characters", DetailTab::characters}}) {
             SCOPED_TRACE(title);
             ASSERT_TRUE(choose(world, PreferenceTabManager::generalId, generalDetailTab, QString::fromUtf8(title)));
             doubleClickFirstRow(world);
             DetailController* pane = openedDetail(world);
             ASSERT_TRUE(pane);
             EXPECT_EQ(pane->currentDetail(), tab);
             closeDetailPane(world);
         }
     }},
    {"LastDetailTabOpensTheTabShownLast", Overview::Display::list,
     [](AppLibraryWorld& world) {
         ASSERT_TRUE(choose(world, PreferenceTabManager::generalId, generalDetailTab, QStringLiteral("Last Detail Tab")));
         doubleClickFirstRow(world);
         DetailController* pane = openedDetail(world);
         ASSERT_TRUE(pane);
         pane->showContent(DetailTab::features);
         closeDetailPane(world);
         doubleClickFirstRow(world);
         pane = openedDetail(world);
         ASSERT_TRUE(pane);
         EXPECT_EQ(pane->currentDetail(), DetailTab::features);
     }},
    {"RememberLastSelectedTagShowsItAfterARestart", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         ASSERT_TRUE(setToggle(world, PreferenceTabManager::generalId, QStringLiteral("Remember last selected tag"),
                               true));
         const std::optional<Tag> tag = otherTag(world);
         ASSERT_TRUE(tag);
         world.click(*tag);
         ASSERT_TRUE(testing::processEventsUntil([&] { return world.shownTags() == std::vector<Tag>{*tag}; }));
         world.restart();
         EXPECT_TRUE(testing::processEventsUntil([&] { return world.shownTags() == std::vector<Tag>{*tag}; }))
             << (world.shownTags().empty() ? std::string("none") : world.shownTags().front().id());
     }},
    {"ForgetLastSelectedTagShowsAllFontsAfterARestart", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         ASSERT_TRUE(setToggle(world, PreferenceTabManager::generalId, QStringLiteral("Remember last selected tag"),
                               false));
         const std::optional<Tag> tag = otherTag(world);
         ASSERT_TRUE(tag);
         world.click(*tag);
         ASSERT_TRUE(testing::processEventsUntil([&] { return world.shownTags() == std::vector<Tag>{*tag}; }));
         world.restart();
         EXPECT_TRUE(testing::processEventsUntil([&] { return world.shownTags() == std::vector<Tag>{Tag::all()}; }));
     }},
    {"ImportHiddenFontsStartsTheFolderDialogShowingHiddenFiles", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         for (const bool hidden : {true, false}) {
             SCOPED_TRACE(hidden);
             ASSERT_TRUE(
                 setToggle(world, PreferenceTabManager::importId, QStringLiteral("Import Hidden Fonts"), hidden));
             world.factory->importChooser()->importDirectory();
             QFileDialog* dialog = nullptr;
             ASSERT_TRUE(testing::processEventsUntil([&] {
                 for (QWidget* widget : QApplication::topLevelWidgets())
                     if (auto* shown = qobject_cast<QFileDialog*>(widget); shown && shown->isVisible())
                         dialog = shown;
                 return dialog != nullptr;
             }));
             auto* accessory = dialog->findChild<FilePanelAccessoryView*>();
             ASSERT_TRUE(accessory);
             EXPECT_EQ(accessory->skipHiddenCheckbox()->isChecked(), !hidden);
             EXPECT_EQ(dialog->filter().testFlag(QDir::Hidden), hidden);
             dialog->reject();
             testing::processEventsUntil([&] { return !dialog->isVisible(); });
         }
     }},
    {"CreateBackupOpensInTheLastBackupFolderAndKeepsOnlyAWrittenOne", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         const auto imported = testing::makeTempDir("last-import");
         const auto lastBackup = testing::makeTempDir("last-backup");
         const auto chosen = testing::makeTempDir("chosen");
         auto& prefs = Preferences::shared();
         prefs.set(std::optional<std::string>(imported.string()), Preferences::directoryPath());
         prefs.set(std::optional<std::string>(lastBackup.string()), Preferences::lastBackupSaveDirectory());

         exchange::BackupSavePanel* panel = createBackupFromSettings(world);
         ASSERT_TRUE(panel);
         EXPECT_EQ(panel->directory().absolutePath(), QString::fromStdString(lastBackup.string()));
         // A folder that cannot take the file: the alert says what to do, the
         // remembered folder stays.
         {
             testing::ScriptedDialogs dialogs;
             dialogs.press(QStringLiteral("OK"));
             emit panel->fileSelected(QString::fromStdString((chosen / "gone" / "Library").string()));
             ASSERT_TRUE(testing::processEventsUntil([&] { return dialogs.answersLeft() == 0; }));
             ASSERT_EQ(dialogs.seen().size(), 1u);
             const QString said = dialogs.seen()[0].text + QLatin1Char(' ') + dialogs.seen()[0].informativeText;
             EXPECT_TRUE(said.contains(QStringLiteral("could not be created"))) << said.toStdString();
             for (const char* raw : {"filesystem", "No such file", "errno", "gone"})
                 EXPECT_FALSE(said.contains(QLatin1String(raw))) << said.toStdString();
         }
         panel->reject();
         EXPECT_EQ(prefs.optionalString(Preferences::lastBackupSaveDirectory()), lastBackup.string());

         // A written backup moves the remembered folder; the next panel opens there.
         panel = createBackupFromSettings(world);
         ASSERT_TRUE(panel);
         emit panel->fileSelected(QString::fromStdString((chosen / "Library").string()));
         panel->reject();
         EXPECT_TRUE(std::filesystem::exists(chosen / "Library.glyphora-backup"));
         EXPECT_EQ(prefs.optionalString(Preferences::lastBackupSaveDirectory()), chosen.string());
         panel = createBackupFromSettings(world);
         ASSERT_TRUE(panel);
         EXPECT_EQ(panel->directory().absolutePath(), QString::fromStdString(chosen.string()));
         panel->reject();
         prefs.set(std::optional<std::string>(), Preferences::lastBackupSaveDirectory());
         prefs.set(std::optional<std::string>(), Preferences::directoryPath());
     }},
    {"BackupsFolderShowsWholeFolderNames", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         PreferencesWindowController* window = openSettingsPane(world, PreferenceTabManager::backupId);
         ASSERT_TRUE(window);
         auto* pane = dynamic_cast<BackupSettingsController*>(window->currentController());
         ASSERT_TRUE(pane);
         // The pane lists the folder again (a new control) as the window comes
         // forward, and the row is laid out on the turn after it shows.
         PathControl* path = nullptr;
         testing::processEventsUntil(
             [&] {
                 path = pane->findChild<PathControl*>();
                 return path && path->isVisible()
                        && std::all_of(path->buttons().begin(), path->buttons().end(), [](QToolButton* button) {
                               return !button->isVisible() || button->width() >= button->sizeHint().width();
                           });
             },
             3000);
         path = pane->findChild<PathControl*>();
         ASSERT_TRUE(path);
         ASSERT_FALSE(path->buttons().empty());
         // The folder's own name shows last, and every name shown is whole.
         EXPECT_EQ(path->buttons().back()->text().toStdString(), pane->shownLocation().filename().string());
         int shown = 0;
         for (QToolButton* button : path->buttons()) {
             if (!button->isVisible())
                 continue;
             ++shown;
             EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
             EXPECT_LE(button->geometry().right(), path->width()) << button->text().toStdString();
         }
         EXPECT_GE(shown, 1);
         window->close();
     }},
    {"ThemeRecoloursTheProgram", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         GridController* grid = testing::sweepGrid(world);
         ASSERT_TRUE(grid);
         for (const auto& [title, dark] : {std::pair{"Dark", true}, std::pair{"Light", false}}) {
             SCOPED_TRACE(title);
             ASSERT_TRUE(choose(world, PreferenceTabManager::generalId, QStringLiteral("Theme:"),
                                QString::fromUtf8(title)));
             EXPECT_EQ(Theme::current().isDark, dark);
             EXPECT_EQ(grid->gridView().backgroundColor(),
                       toQColor(Theme::currentContent().GridBackground));
         }
     }},
    {"TintInterfaceRebasesTheInterfaceOnThePreviewBackground", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         // A preview background chosen earlier.
         world.themes->store(SRGBColor{0.1, 0.5, 0.9, 1}, Preferences::displayBackground());
         world.themes->apply();
         for (const bool tinted : {false, true}) {
             SCOPED_TRACE(tinted);
             ASSERT_TRUE(setToggle(world, PreferenceTabManager::generalId,
                                   QStringLiteral("Tint interface based on preview color"), tinted));
             const Theme expected = Theme::forStyle(DisplayTheme::Style::day, SRGBColor{0.1, 0.5, 0.9, 1}, tinted);
             EXPECT_EQ(toQColor(Theme::current().Base), toQColor(expected.Base));
         }
         EXPECT_NE(toQColor(Theme::forStyle(DisplayTheme::Style::day, SRGBColor{0.1, 0.5, 0.9, 1}, true).Base),
                   toQColor(Theme::forStyle(DisplayTheme::Style::day, SRGBColor{0.1, 0.5, 0.9, 1}, false).Base));
     }},
    // The setting names what the desktop delivers: a touchpad's two-finger
    // scroll sideways, which X11 gives as plain horizontal wheel events.
    {"ScrollingSidewaysShowsAndHidesTheSidebarAsTheSettingSays", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         SplitView* split = &world.factory->mainWindow()->splitViewController().view();
         auto scrollSideways = [split](int pixels) {
             const QPointF position(split->width() / 2.0, split->height() / 2.0);
             QWheelEvent event(position, split->mapToGlobal(position), QPoint(pixels, 0), QPoint(pixels * 2, 0),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(split, &event);
             return event.isAccepted();
         };
         ASSERT_FALSE(split->isCollapsed());
         for (const bool on : {false, true}) {
             SCOPED_TRACE(on);
             ASSERT_TRUE(setToggle(world, PreferenceTabManager::generalId,
                                   QStringLiteral("Sideways scroll shows or hides the sidebar"), on));
             EXPECT_EQ(Preferences::shared().boolValue(Preferences::gestureExpandSidebar()), on);
             EXPECT_TRUE(testing::processEventsUntil([&] { return split->isGestureEnabled() == on; }));
             const double width = split->paneWidth();
             EXPECT_EQ(scrollSideways(-40), on);
             scrollSideways(-40);
             if (!on) {
                 EXPECT_EQ(split->paneWidth(), width);
                 continue;
             }
             EXPECT_TRUE(testing::processEventsUntil([&] { return split->isCollapsed(); }));
             // And back.
             scrollSideways(40);
             scrollSideways(40);
             EXPECT_TRUE(testing::processEventsUntil([&] { return !split->isCollapsed() && split->paneWidth() == width; }));
         }
     }},
    // A drag reads these when it starts: what it reads is checked.
    {"DragSettingsAreWhatADragReads", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         for (const bool on : {false, true}) {
             SCOPED_TRACE(on);
             ASSERT_TRUE(setToggle(world, PreferenceTabManager::generalId,
                                   QStringLiteral("Immediately expand sidebar when dragging"), on));
             EXPECT_EQ(Preferences::shared().boolValue(Preferences::autoExpandSidebar()), on);
         }
         for (const auto& [choice, exports] :
              {std::pair{"Drop fonts onto selected text to set its font", false},
               std::pair{"Drop fonts as font files", true}}) {
             SCOPED_TRACE(choice);
             ASSERT_TRUE(choose(world, PreferenceTabManager::generalId, QStringLiteral("Drag and Drop:"),
                                QString::fromUtf8(choice)));
             EXPECT_EQ(Preferences::shared().boolValue(Preferences::dragToExport()), exports);
         }
     }},
    {"LaunchAtLoginWritesAndRemovesTheAutostartEntry", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         const auto entry = desktop::LoginItem::defaultFolder() / desktop::LoginItem::defaultFileName;
         for (const bool on : {true, false}) {
             SCOPED_TRACE(on);
             ASSERT_TRUE(setToggle(world, PreferenceTabManager::generalId, QStringLiteral("Launch at login"), on));
             EXPECT_EQ(std::filesystem::exists(entry), on);
         }
     }},
    // The updater and the tray follow these at their own moments (a daily
    // check, the last window closing): what they read is checked.
    {"CheckForUpdatesIsWhatTheUpdaterReads", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         // Offered only to a copy with an update server.
         Preferences::shared().set(std::string("https://updates.example.org"), Preferences::updateServerURL());
         for (const bool on : {false, true}) {
             SCOPED_TRACE(on);
             ASSERT_TRUE(setToggle(world, PreferenceTabManager::generalId, QStringLiteral("Check for updates"), on));
             EXPECT_EQ(Preferences::shared().boolValue(GeneralSettingsModel::automaticallyChecksForUpdates()), on);
             EXPECT_EQ(&GeneralSettingsModel::automaticallyChecksForUpdates(), &Preferences::checkForUpdates());
         }
         Preferences::shared().set(std::string(), Preferences::updateServerURL());
     }},
    {"RunInBackgroundIsWhatTheTrayReads", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         for (const bool on : {true, false}) {
             SCOPED_TRACE(on);
             ASSERT_TRUE(
                 setToggle(world, PreferenceTabManager::generalId, QStringLiteral("Run app in background"), on));
             EXPECT_EQ(Preferences::shared().boolValue(Preferences::backgroundMode()), on);
         }
     }},
    {"OnLaunchRestoresSavesOrClearsTheQuickCollection", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         struct Launch {
             const char* choice;
             bool kept;
             bool saved;
         };
         for (const Launch& launch : {Launch{"Restore Quick Collection", true, false},
                                      Launch{"Save Quick Collection to tag", false, true},
                                      Launch{"Clear Quick Collection", false, false}}) {
             SCOPED_TRACE(launch.choice);
             ASSERT_TRUE(choose(world, PreferenceTabManager::generalId, generalAction,
                                QStringLiteral("Click font to collect")));
             ASSERT_TRUE(testing::mainQueueRuns());
             if (collectedCount(world) == 0) {
                 ASSERT_FALSE(clickFirstCell(world).empty());
                 ASSERT_TRUE(testing::processEventsUntil([&] { return collectedCount(world) > 0; }));
             }
             const std::size_t collected = collectedCount(world);
             ASSERT_TRUE(choose(world, PreferenceTabManager::generalId, QStringLiteral("On Launch:"),
                                QString::fromUtf8(launch.choice)));
             quitAndRestart(world);
             EXPECT_EQ(collectedCount(world), launch.kept ? collected : 0u);
             if (launch.saved) {
                 const Tag saved = Tag::custom("saved-quick-collection");
                 EXPECT_TRUE(world.coordinator->tagStorage()->getManagedTag(saved).has_value());
                 EXPECT_EQ(world.library.storage()->makeContainer(saved)->count(), collected);
             }
         }
     }},
    {"SkipDuplicatesDecidesWhetherACopyOfAStoredFontIsImported", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         const auto copies = [&] {
             const auto fonts = world.library.fonts();
             return std::count_if(fonts.begin(), fonts.end(),
                                  [](const ManagedFont& font) { return font.name == "GlyphoraTestCFF-Regular"; });
         };
         ASSERT_EQ(copies(), 1);
         // The launch's synchronisation runs an import too: its end must not
         // be taken for the end of the imports below.
         ASSERT_TRUE(testing::processEventsUntil(
             [&] { return world.log.count("Synchronizing done") >= world.starts; }, 20000));
         for (const bool skips : {true, false}) {
             SCOPED_TRACE(skips);
             ASSERT_TRUE(setToggle(world, PreferenceTabManager::importId, QStringLiteral("Skip Duplicates"), skips));
             const auto copy = testing::copyFont("GlyphoraTestCFF-Regular.otf",
                                                 testing::scratchFolder(skips ? "skipped-copy" : "imported-copy"));
             const std::size_t finished = world.log.count("Importing done!");
             // Each import of single files is confirmed (an Import does not
             // silence the question); a skipped copy is reported. Both are
             // answered in their own round, so the report cannot reach the
             // next round's script.
             testing::ScriptedDialogs dialogs;
             dialogs.press(QStringLiteral("Import"));
             if (skips)
                 dialogs.press(QStringLiteral("OK"));
             world.coordinator->importFiles({copy});
             ASSERT_TRUE(testing::processEventsUntil([&] { return world.log.count("Importing done!") > finished; },
                                                     20000));
             EXPECT_TRUE(testing::processEventsUntil([&] { return copies() == (skips ? 1 : 2); }));
             EXPECT_TRUE(testing::processEventsUntil([&] { return dialogs.answersLeft() == 0; }, 20000));
         }
     }},
    {"SystemFontsSourceIsAdded", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         ASSERT_FALSE(Preferences::shared().boolValue(Preferences::importSystemFonts()));
         ASSERT_TRUE(clickToggle(world, PreferenceTabManager::importId, QStringLiteral("System Fonts")));
         EXPECT_TRUE(testing::processEventsUntil(
             [&] { return Preferences::shared().boolValue(Preferences::importSystemFonts()); }));
         EXPECT_TRUE(testing::processEventsUntil([&] { return world.row(Tag::fontBook()) >= 0; }, 20000));
     }},
    {"SystemFontsSourceIsRemovedOnceConfirmed", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         const std::size_t ownFonts = world.library.fonts().size();
         ASSERT_TRUE(clickToggle(world, PreferenceTabManager::importId, QStringLiteral("System Fonts")));
         ASSERT_TRUE(testing::processEventsUntil([&] { return world.row(Tag::fontBook()) >= 0; }, 20000));
         // The system's fonts have come in (the sandbox's font folders hold some).
         ASSERT_TRUE(testing::processEventsUntil([&] { return world.library.fonts().size() > ownFonts; }, 60000));

         // "Keep" leaves the source as it is.
         {
             testing::ScriptedDialogs dialogs;
             dialogs.press(QStringLiteral("Keep"));
             ASSERT_TRUE(clickToggle(world, PreferenceTabManager::importId, QStringLiteral("System Fonts")));
             ASSERT_TRUE(testing::processEventsUntil([&] { return dialogs.answersLeft() == 0; }));
             ASSERT_EQ(dialogs.seen().size(), 1u);
             EXPECT_TRUE(dialogs.seen()[0].text.contains(QStringLiteral("system fonts")))
                 << dialogs.seen()[0].text.toStdString();
         }
         EXPECT_TRUE(Preferences::shared().boolValue(Preferences::importSystemFonts()));
         EXPECT_GE(world.row(Tag::fontBook()), 0);

         // "Remove" takes the source and its fonts out; the library's own
         // stay. The removal's progress sheet follows the question (it closes
         // by itself, or on Escape, and the removal goes on either way).
         {
             testing::ScriptedDialogs dialogs;
             dialogs.press(QStringLiteral("Remove"));
             dialogs.pressEscape();
             ASSERT_TRUE(clickToggle(world, PreferenceTabManager::importId, QStringLiteral("System Fonts")));
             ASSERT_TRUE(testing::processEventsUntil([&] { return !dialogs.seen().empty(); }));
             EXPECT_EQ(dialogs.seen()[0].answer, QStringLiteral("Remove"));
             EXPECT_TRUE(testing::processEventsUntil(
                 [&] { return !Preferences::shared().boolValue(Preferences::importSystemFonts()); }, 20000));
             EXPECT_TRUE(testing::processEventsUntil([&] { return world.row(Tag::fontBook()) < 0; }, 20000));
             EXPECT_TRUE(
                 testing::processEventsUntil([&] { return world.library.fonts().size() == ownFonts; }, 60000));
             for (std::size_t shown = 1; shown < dialogs.seen().size(); ++shown)
                 EXPECT_TRUE(dialogs.seen()[shown].text.contains(QStringLiteral("Removing imported locations")))
                     << dialogs.seen()[shown].text.toStdString();
         }
         // The pane shows the switch off.
         PreferencesWindowController* window = openSettingsPane(world, PreferenceTabManager::importId);
         ASSERT_TRUE(window);
         for (QCheckBox* box : window->currentController()->findChildren<QCheckBox*>()) {
             if (box->text() == QStringLiteral("System Fonts")) {
                 EXPECT_FALSE(box->isChecked());
             }
         }
         window->close();
     }},
    {"SystemFontsSwitchWithItsRowHiddenStillAsksToRemoveTheSource", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         // On, with its sidebar row hidden: the switch shows on, and turning
         // it off asks to remove the source (only the menu item shows the
         // hidden row again).
         Preferences::shared().set(true, Preferences::importSystemFonts());
         const std::vector<std::string> hidden{"#" + Tag::fontBook().id()};
         Preferences::shared().set(hidden, Preferences::hiddenTags());
         testing::ScriptedDialogs dialogs;
         dialogs.press(QStringLiteral("Keep"));
         ASSERT_TRUE(clickToggle(world, PreferenceTabManager::importId, QStringLiteral("System Fonts")));
         ASSERT_TRUE(testing::processEventsUntil([&] { return dialogs.answersLeft() == 0; }));
         ASSERT_EQ(dialogs.seen().size(), 1u);
         EXPECT_TRUE(dialogs.seen()[0].text.contains(QStringLiteral("system fonts")))
             << dialogs.seen()[0].text.toStdString();
         EXPECT_TRUE(Preferences::shared().boolValue(Preferences::importSystemFonts()));
         EXPECT_EQ(Preferences::shared().stringArray(Preferences::hiddenTags()), hidden);
         Preferences::shared().set(std::vector<std::string>{}, Preferences::hiddenTags());
     }},
    {"SystemFontsQuestionShowsOnSettingsAndKeepsOnReturn", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         // The source as on; turning it off asks first.
         Preferences::shared().set(true, Preferences::importSystemFonts());
         PreferencesWindowController* window = openSettingsPane(world, PreferenceTabManager::importId);
         ASSERT_TRUE(window);
         QCheckBox* toggle = nullptr;
         for (QCheckBox* box : window->currentController()->findChildren<QCheckBox*>())
             if (box->text() == QStringLiteral("System Fonts"))
                 toggle = box;
         ASSERT_TRUE(toggle);
         QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(8, toggle->height() / 2));
         QDialog* question = nullptr;
         ASSERT_TRUE(testing::processEventsUntil([&] {
             for (QWidget* widget : QApplication::topLevelWidgets())
                 if (auto* dialog = qobject_cast<QDialog*>(widget);
                     dialog && dialog->isVisible() && dialog->findChild<QPushButton*>(QStringLiteral("alertButton0")))
                     question = dialog;
             return question != nullptr;
         }));
         // On the window that asked, in front of it, not on the main window.
         EXPECT_EQ(question->parentWidget(), window);
         QPushButton* byDefault = nullptr;
         for (QPushButton* button : question->findChildren<QPushButton*>())
             if (button->isDefault())
                 byDefault = button;
         ASSERT_TRUE(byDefault);
         EXPECT_EQ(byDefault->text(), QStringLiteral("Keep"));
         // Return answers the safe way: the source stays.
         QPointer<QDialog> asked = question;
         QTest::keyClick(question, Qt::Key_Return);
         ASSERT_TRUE(testing::processEventsUntil([&] { return !asked || !asked->isVisible(); }));
         EXPECT_TRUE(Preferences::shared().boolValue(Preferences::importSystemFonts()));
         window->close();
     }},
    {"RestoreOfAListedBackupBringsTheLibraryBack", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         const Tag clients = Tag::custom("Clients");
         world.coordinator->tagStorage()->importTagDescriptors({TagDescriptor{clients, {}}});
         const std::string id = world.library.fonts().front().id;
         world.coordinator->fontDelegate()->apply(clients, std::vector<std::string>{id});
         const std::set<std::string> tagged{id};
         ASSERT_TRUE(testing::processEventsUntil(
             [&] { return testing::taggedFontIDs(world.library.configuration(), clients) == tagged; }));
         // The backup the program writes at quit, listed in the pane.
         exchange::BackupExporter(false, std::make_shared<exchange::StorageBackup>()).autoBackup();

         // The library changes: the font leaves the tag.
         world.coordinator->fontDelegate()->removeFromFontIDs(clients, std::vector<std::string>{id});
         ASSERT_TRUE(testing::processEventsUntil(
             [&] { return testing::taggedFontIDs(world.library.configuration(), clients).empty(); }));

         PreferencesWindowController* window = openSettingsPane(world, PreferenceTabManager::backupId);
         ASSERT_TRUE(window);
         auto* pane = dynamic_cast<BackupSettingsController*>(window->currentController());
         ASSERT_TRUE(pane);
         ASSERT_EQ(pane->list()->count(), 1);
         EXPECT_FALSE(pane->restoreButton()->isEnabled());
         pane->list()->setCurrentRow(0);
         ASSERT_TRUE(pane->restoreButton()->isEnabled());
         {
             testing::ScriptedDialogs dialogs;
             dialogs.press(QStringLiteral("Restore"));
             dialogs.press(QStringLiteral("OK"));
             QTest::mouseClick(pane->restoreButton(), Qt::LeftButton);
             EXPECT_TRUE(testing::processEventsUntil(
                 [&] { return testing::taggedFontIDs(world.library.configuration(), clients) == tagged; }, 20000));
             // The parts to restore are asked first; the summary says it is done.
             EXPECT_TRUE(testing::processEventsUntil([&] { return dialogs.answersLeft() == 0; }));
             ASSERT_EQ(dialogs.seen().size(), 2u);
             EXPECT_TRUE(dialogs.seen()[0].text.contains(QStringLiteral("Restore Backup")));
             EXPECT_TRUE(dialogs.seen()[1].text.contains(QStringLiteral("Backup restored")));
         }
         window->close();
     }},
    // Imports, the missing-font check and the font labels read these when
    // they run; what they read is checked.
    {"LibraryTogglesAreWhatImportsAndLabelsRead", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         struct Toggle {
             const char* option;
             const Preferences::Key<bool>& key;
             bool inverted;
         };
         for (const Toggle& toggle : {Toggle{"Classify Fonts", Preferences::importClassificationTags(), false},
                                      Toggle{"Remove Missing Fonts", Preferences::removeMissing(), false},
                                      Toggle{"Use standard English style names", Preferences::localizeFontStyleNames(),
                                             true}}) {
             // The style names row shows only to users whose language is not English.
             if (toggle.inverted && !LibrarySettingsModel::prefersNonEnglishLanguage())
                 continue;
             for (const bool on : {false, true}) {
                 SCOPED_TRACE(std::string(toggle.option) + (on ? " on" : " off"));
                 ASSERT_TRUE(setToggle(world, PreferenceTabManager::importId, QString::fromUtf8(toggle.option), on));
                 EXPECT_EQ(Preferences::shared().boolValue(toggle.key), on != toggle.inverted);
             }
         }
     }},
    {"TemporaryActivationComesFirstInTheFontMenu", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         for (const bool temporary : {true, false}) {
             SCOPED_TRACE(temporary);
             ActivationSettingsPane* pane = activationPane(world);
             ASSERT_TRUE(pane);
             (temporary ? pane->temporaryButton() : pane->persistentButton())->click();
             settingsWindowOf()->close();
             const QStringList rows = fontMenuRows(world);
             EXPECT_EQ(rows.contains(QStringLiteral("Activate Temporarily")), temporary) << rows.join(", ").toStdString();
             EXPECT_EQ(rows.contains(QStringLiteral("Activate")), !temporary) << rows.join(", ").toStdString();
         }
     }},
    {"ClearTemporaryActivationsAtQuit", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         const auto tempActive = [&] {
             return testing::taggedFontIDs(world.library.configuration(), Tag::tempActive());
         };
         for (const bool clears : {true, false}) {
             SCOPED_TRACE(clears);
             ActivationSettingsPane* pane = activationPane(world);
             ASSERT_TRUE(pane);
             if (pane->clearOnQuitBox()->isChecked() != clears)
                 pane->clearOnQuitBox()->click();
             settingsWindowOf()->close();
             const std::string id = world.library.fonts().front().id;
             world.coordinator->fontDelegate()->apply(Tag::tempActive(), std::vector<std::string>{id});
             ASSERT_TRUE(testing::processEventsUntil([&] { return tempActive().count(id) == 1; }));
             quitAndRestart(world);
             EXPECT_EQ(tempActive().count(id), clears ? 0u : 1u);
         }
         // The desktop's font folders outlive this program: nothing stays on.
         const std::set<std::string> on = tempActive();
         world.coordinator->fontDelegate()->apply(Tag::inverse(Tag::tempActive()),
                                                  std::vector<std::string>(on.begin(), on.end()));
         EXPECT_TRUE(testing::processEventsUntil([&] { return tempActive().empty(); }));
     }},
    {"RestoreActivationsIsWhatTheMonitorReads", Overview::Display::grid,
     [](AppLibraryWorld& world) {
         for (const int value : {1, 2, 0}) {
             SCOPED_TRACE(value);
             ActivationSettingsPane* pane = activationPane(world);
             ASSERT_TRUE(pane);
             pane->restoreButton(value)->click();
             EXPECT_EQ(Preferences::shared().integer(Preferences::restoreActivations()), value);
             settingsWindowOf()->close();
         }
     }},
};

class AppSettingsTable : public ::testing::TestWithParam<SettingCase> {};

TEST_P(AppSettingsTable, TheSettingChangesWhatItNames)
{
    const SettingCase& setting = GetParam();
    testing::resetSharedPreferences();
    // The program's theme manager, as the application has one.
    Preferences::shared().set(std::string("day"), Preferences::displayTheme());
    auto themes = ThemeManager::make(Preferences::shared(), std::make_shared<testing::FixedAppearanceSource>());
    auto world = std::make_unique<AppLibraryWorld>(testing::sweepFonts(), themes, [&] {
        Overview::save(setting.display, Preferences::shared());
    });
    PreferencesWindowController::setAnimationDuration(0);
    setting.run(*world);
    if (PreferencesWindowController* window = settingsWindowOf())
        window->close();
    closeDetailPane(*world);
}

void PrintTo(const SettingCase& setting, std::ostream* out)
{
    *out << setting.name;
}

INSTANTIATE_TEST_SUITE_P(Settings, AppSettingsTable, ::testing::ValuesIn(settingCases),
                         [](const ::testing::TestParamInfo<SettingCase>& info) { return info.param.name; });

} // namespace
} // namespace glyphora
