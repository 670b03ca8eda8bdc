// Each setting of the settings window, changed there as a user does (its
// check box clicked, its pop-up menu's item chosen) while the program runs,
// changes the behaviour it names, checked through the program: what a click
// on a font opens, the tab a detail opens on, the tag a restart shows, the
// folder dialog's hidden-files box.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "app/qt/FilePanel.h"
#include "app/qt/ImportChooser.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailController.h"
#include "library/Container.h"
#include "settings/qt/PreferencesWindowController.h"
#include "ui/qt/GridCell.h"
#include "ui/qt/GridView.h"
#include "window/Router.h"
#include "window/qt/FontTableController.h"
#include "window/qt/GridController.h"
#include "window/qt/MainMenu.h"
#include "window/qt/OutlineView.h"
#include "window/qt/OverviewTableController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

namespace glyphora {
namespace {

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

// Chooses the item `choice` of the pane's pop-up menu named `label`.
bool choose(AppLibraryWorld& world, const char* pane, const QString& label, const QString& choice)
{
    PreferencesWindowController* window = openSettingsPane(world, pane);
    if (!window)
        return false;
    for (auto* combo : window->currentController()->findChildren<QComboBox*>()) {
        if (combo->accessibleName() != label)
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
            return list && list->tableController().rowCount() > 0;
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
    FontTableController& rows = list->tableController();
    OutlineView& view = *rows.outlineView();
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
         OutlineView& view = *list->tableController().outlineView();
         const QModelIndex first = list->tableController().index(0, 0);
         const std::string expected = list->tableController().fonts(first).front().id;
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
};

class AppSettingsTable : public ::testing::TestWithParam<SettingCase> {};

TEST_P(AppSettingsTable, TheSettingChangesWhatItNames)
{
    const SettingCase& setting = GetParam();
    testing::freshPreferences();
    auto world = std::make_unique<AppLibraryWorld>(testing::sweepFonts(), nullptr, [&] {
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
