// Every question the assembled program asks before it removes or destroys
// something, asked as the user gets to it: its default answer (Return) is the
// safe one, and the answer that destroys is marked as such. Return keeps what
// was asked about, whatever the question.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "ShownAlerts.h"
#include "TestEnvironment.h"
#include "SidebarChoosing.h"
#include "activation/ActionQueue.h"
#include "app/qt/PairingStudioMember.h"
#include "app/qt/SupportToolsProgram.h"
#include "backups/qt/RestoreDialog.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailInfoView.h"
#include "exchange/BackupExporter.h"
#include "exchange/StorageBackup.h"
#include "families/qt/DuplicatesWindow.h"
#include "families/qt/FamilyEditorView.h"
#include "library/TagStorage.h"
#include "locations/DirMeta.h"
#include "locations/DirMetaManager.h"
#include "locations/GoogleSourceState.h"
#include "locations/StorageManager.h"
#include "lists/qt/GridController.h"
#include "pairing/qt/PairingStudio.h"
#include "pairing/qt/PairingToolbar.h"
#include "pairing/qt/PairingWindow.h"
#include "base/paths/Paths.h"
#include "qt/ScriptedDialogs.h"
#include "settings/qt/BackupSettingsController.h"
#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"
#include "sidebar/qt/TokenSuggestion.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedBookmark.h"
#include "support/qt/SupportServices.h"
#include "support/qt/SupportToolsWindow.h"
#include "ui/grid/GridGeometry.h"
#include "ui/alerts/qt/ConfirmViewController.h"
#include "ui/alerts/qt/PopoverView.h"
#include "ui/alerts/qt/DestructiveAnswer.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "backups/qt/ListCheckbox.h"
#include "ui/menus/qt/MenuEntryRenderer.h"
#include "ui/alerts/qt/PopoverController.h"
#include "window/MenuCommand.h"
#include "window/OverviewCoordinator.h"
#include "window/qt/MainMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

using testing::shownAlert;

// What a question's buttons promise: the one Return presses, and those
// marked as destroying something.
struct Answers {
    QString byDefault;
    QStringList destructive;
};

Answers answersOf(const QWidget& question)
{
    Answers answers;
    for (const QPushButton* button : question.findChildren<QPushButton*>()) {
        if (!button->isVisible())
            continue;
        if (button->isDefault())
            answers.byDefault = button->text();
        if (isMarkedDestructive(*button))
            answers.destructive << button->text();
    }
    return answers;
}

// Return on the question; waits until it has gone and what it started has
// had its turn on the action queue and the main queue.
void pressReturn(QWidget& question)
{
    QPointer<QWidget> asked = &question;
    QWidget* target = QApplication::focusWidget() && question.isAncestorOf(QApplication::focusWidget())
                          ? QApplication::focusWidget()
                          : &question;
    QTest::keyClick(target, Qt::Key_Return);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !asked || !asked->isVisible(); }));
    for (int turn = 0; turn < 5; ++turn) {
        actionQueue().sync([] {});
        testing::processEventsUntil([] { return false; }, 50);
    }
}

// The right-click menu of the first font of the grid, as the user opens it.
QMenu* gridFontMenu(AppLibraryWorld& world)
{
    // Every font in view.
    world.click(Tag::all());
    GridController* grid = testing::sweepGrid(world);
    if (!grid)
        return nullptr;
    GridCell* first = nullptr;
    testing::processEventsUntil([&] {
        for (GridCell* cell : grid->gridView().visibleCells())
            if (!first || cell->index < first->index)
                first = cell;
        return first != nullptr;
    });
    if (!first)
        return nullptr;
    QWidget& view = first->view();
    testing::rightClick(view, QPoint(view.width() / 2, view.height() / 2));
    return testing::shownMenu();
}

// The row whose title starts so ("Move Font" names one font's and a
// family's row alike).
QAction* menuRow(QMenu& menu, const QString& title)
{
    for (QAction* action : testing::leafItems(menu))
        if (testing::plainTitle(action->text()).startsWith(title))
            return action;
    return nullptr;
}

// The file of the font shown first in the grid.
fs::path firstGridFile(AppLibraryWorld& world)
{
    // Every font in view.
    world.click(Tag::all());
    GridController* grid = testing::sweepGrid(world);
    if (!grid)
        return {};
    auto db = FontRepo().db();
    const ManagedFont font = grid->container()->managed(0);
    const auto bookmark = db->object(font.bookmark);
    return bookmark ? fs::path(bookmark->path) : fs::path();
}

using testing::chooseInSidebar;

// A question of the table: how the user gets to it, the answer that
// destroys, and whether what it asked about is still there.
struct Question {
    const char* name;
    QString destructive;
    // Asks the question in the running program; answers the test of what
    // must still be there afterwards.
    std::function<std::function<bool()>(AppLibraryWorld&)> ask;
};

const Tag clients = Tag::custom("Clients");

void tagFirstFont(AppLibraryWorld& world)
{
    world.coordinator->tagStorage()->importTagDescriptors({TagDescriptor{clients, {}}});
    const std::string id = world.library.fonts().front().id;
    world.coordinator->fontDelegate()->apply(clients, std::vector<std::string>{id});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return !testing::taggedFontIDs(world.library.configuration(), clients).empty(); }));
}

std::function<bool()> fontsKept(AppLibraryWorld& world)
{
    const std::size_t count = world.library.fonts().size();
    return [&world, count] { return world.library.fonts().size() == count; };
}

// A support tool of the support tools window; `kept` tells that its work has not run.
Question supportTool(const char* name, QString destructive, QPushButton* (SupportToolsWindow::*button)() const)
{
    return {name, destructive, [button](AppLibraryWorld& world) -> std::function<bool()> {
                auto support = std::make_shared<SupportServices>(SupportServices::Hooks{});
                std::shared_ptr<SupportToolsWindow> window = makeSupportToolsWindow(*support, [] {});
                window->showWindow();
                Preferences::shared().set(std::optional<std::string>("KeptByReturn"),
                                          Preferences::lastBackupSaveDirectory());
                (window.get()->*button)()->click();
                // The window and its services live as long as the question's test.
                return [&world, kept = fontsKept(world), support, window] {
                    const bool preferences =
                        Preferences::shared().optionalString(Preferences::lastBackupSaveDirectory()) ==
                        std::optional<std::string>("KeptByReturn");
                    const bool cache = world.log.count("Clearing font cache...") == 0;
                    return kept() && preferences && cache;
                };
            }};
}

const Question questions[] = {
    {"MoveFontToTrash", QStringLiteral("Move to Trash"),
     [](AppLibraryWorld& world) -> std::function<bool()> {
         const fs::path file = firstGridFile(world);
         QMenu* menu = gridFontMenu(world);
         if (!menu)
             return [] { return false; };
         QAction* trash = menuRow(*menu, QStringLiteral("Move Font"));
         EXPECT_TRUE(trash && trash->isEnabled()) << "no Move Font to Trash";
         if (!trash || !trash->isEnabled())
             return [] { return false; };
         trash->trigger();
         menu->close();
         return [file] { return !file.empty() && fs::exists(file); };
     }},
    {"RemoveFromLibraryAfterAFailedMove", QStringLiteral("Remove"),
     [](AppLibraryWorld& world) -> std::function<bool()> {
         // The file went behind the program's back: the move fails and the
         // program offers to take the font out of the library.
         const fs::path file = firstGridFile(world);
         QMenu* menu = gridFontMenu(world);
         if (!menu || file.empty())
             return [] { return false; };
         QAction* trash = menuRow(*menu, QStringLiteral("Move Font"));
         if (!trash)
             return [] { return false; };
         fs::remove(file);
         trash->trigger();
         menu->close();
         QDialog* confirmation = shownAlert();
         if (!confirmation)
             return [] { return false; };
         for (QPushButton* button : confirmation->findChildren<QPushButton*>())
             if (button->text() == QStringLiteral("Move to Trash"))
                 button->click();
         return fontsKept(world);
     }},
    {"DeleteATag", QStringLiteral("Delete"),
     [](AppLibraryWorld& world) -> std::function<bool()> {
         tagFirstFont(world);
         chooseInSidebar(world, clients, QStringLiteral("onDeleteTags:"));
         return [&world] { return world.coordinator->tagStorage()->getManagedTag(clients).has_value(); };
     }},
    {"RemoveALocation", QStringLiteral("Remove"),
     [](AppLibraryWorld& world) -> std::function<bool()> {
         chooseInSidebar(world, Tag::manual(), QStringLiteral("onDeleteTags:"));
         return fontsKept(world);
     }},
    {"RemoveALayout", QStringLiteral("Remove Layout"),
     [](AppLibraryWorld& world) -> std::function<bool()> {
         std::vector<std::string> ids;
         for (const ManagedFont& font : world.library.fonts())
             ids.push_back(font.id);
         auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
         member->studio->show(ids, ids.front(), DisplayConfig{});
         PairingWindow& pairing = *member->studio->windows().front();
         const auto trigger = [&pairing](const QString& title) {
             std::unique_ptr<QMenu> menu(pairing.toolbar()->layoutMenu(nullptr));
             if (QAction* row = menuRow(*menu, title))
                 row->trigger();
         };
         trigger(QStringLiteral("New Layout"));
         const fs::path folder = paths::applicationSupport() / "layouts";
         const auto files = [folder] {
             std::size_t count = 0;
             std::error_code error;
             for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
                 count += it->path().extension() == ".txt";
             return count;
         };
         const std::size_t made = files();
         trigger(QStringLiteral("Remove Layout"));
         return [files, made] { return made > 0 && files() == made; };
     }},
    {"ChangeTheSyncOptions", QStringLiteral("Continue"),
     [](AppLibraryWorld& world) -> std::function<bool()> {
         // A location of the remote catalogue, its marker as the set-up leaves it.
         const fs::path folder = testing::scratchFolder("confirm-sync") / "Catalogue";
         testing::copyFont(testing::TemporaryLibrary::defaultFonts().front(), folder);
         const StorageManager::DirectoryOutcome import =
             world.coordinator->storageManager()->importDirectory(folder, DirectoryOptions{});
         testing::processEventsUntil([&] { return import.job.isSettled(); });
         GoogleSourceState state;
         state.preferredFormat = GoogleSourceState::ItemFormat::variable;
         DirMeta marker;
         marker.remote = Remote{Remote::RemoteType::Google, std::chrono::system_clock::now(),
                                std::make_shared<const GoogleSourceState>(state)};
         DirMetaManager().write(marker, folder);
         const fs::path file = DirMetaManager().url(folder);
         const std::string before = testing::readFile(file);
         // Right-click, Sync Options, Download All.
         SidebarOutlineView& outline = world.outline();
         const Tag location = Tag::fromDirectoryPath(folder.string());
         testing::processEventsUntil([&] { return world.row(location) >= 0; });
         const QModelIndex index = outline.indexForRow(world.row(location));
         const QPoint point(40, outline.cellRect(index).center().y());
         QContextMenuEvent event(QContextMenuEvent::Mouse, point, outline.viewport()->mapToGlobal(point));
         QApplication::sendEvent(outline.viewport(), &event);
         QMenu* menu = outline.openContextMenu();
         QAction* row = nullptr;
         if (menu)
             for (QAction* action : menu->actions())
                 if (action->menu() && action->text() == QStringLiteral("Sync Options"))
                     for (QAction* option : action->menu()->actions())
                         if (option->text() == QStringLiteral("Download All"))
                             row = option;
         EXPECT_TRUE(row) << "no Sync Options › Download All";
         if (!row)
             return [] { return false; };
         row->trigger();
         menu->close();
         return [file, before] { return testing::readFile(file) == before; };
     }},
    supportTool("ResetPreferences", QStringLiteral("Destroy Settings"), &SupportToolsWindow::resetSettingsButton),
    supportTool("ResetTheLibrary", QStringLiteral("Destroy Data"), &SupportToolsWindow::resetDatabaseButton),
    supportTool("ClearTheFontCache", QStringLiteral("Clear Cache"), &SupportToolsWindow::clearCacheButton),
    {"RestoreABackupWithoutTags", QStringLiteral("Remove All Tags"),
     [](AppLibraryWorld& world) -> std::function<bool()> {
         tagFirstFont(world);
         // A backup that holds no tag, restored with "Remove & replace"
         // and without its (no) tags: every tag would go for none.
         const fs::path file = testing::scratchFolder("empty-backup") / "empty.glyphora-backup";
         std::ofstream(file) << R"({"version": 1, "date": 1700000000, "tags": []})";
         auto* restore = new exchange::RestoreConfirmation([&world] { return &world.window(); });
         auto importer = std::make_shared<exchange::BackupImporter>(
             world.factory->makeAlerter(CoordinatorFactory::AlertWindow::mainWindow),
             std::shared_ptr<exchange::BackupImporter::Confirming>(restore), nullptr);
         importer->importBackup(file);
         exchange::RestoreDialog* dialog = nullptr;
         testing::processEventsUntil([&] {
             for (QWidget* widget : QApplication::topLevelWidgets())
                 if (auto* shown = dynamic_cast<exchange::RestoreDialog*>(widget); shown && shown->isVisible())
                     dialog = shown;
             return dialog != nullptr;
         });
         if (!dialog)
             return [] { return false; };
         dialog->row(exchange::BackupImporter::RestoreOption::restoreTags)->checkbox()->setChecked(false);
         dialog->row(exchange::BackupImporter::RestoreOption::removeExistingTags)->checkbox()->setChecked(true);
         // With the tags to go, the dialog's own Return cancels too.
         const Answers answers = answersOf(*dialog);
         EXPECT_EQ(answers.byDefault, QStringLiteral("Cancel"));
         EXPECT_EQ(answers.destructive, QStringList{QStringLiteral("Restore")});
         dialog->restoreButton()->click();
         return [&world, importer] {
             return world.coordinator->tagStorage()->getManagedTag(clients).has_value();
         };
     }},
};

void PrintTo(const Question& question, std::ostream* out) { *out << question.name; }

class AppConfirmations : public ::testing::TestWithParam<Question> {};

TEST_P(AppConfirmations, ReturnKeepsWhatItAsksAboutAndTheDestructiveAnswerIsMarked)
{
    const Question& question = GetParam();
    AppLibraryWorld world;
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.library.fonts().size() >= 2; }));
    const std::function<bool()> kept = question.ask(world);
    if (::testing::Test::HasFatalFailure())
        return;
    QDialog* alert = shownAlert();
    ASSERT_TRUE(alert) << question.name;
    const Answers answers = answersOf(*alert);
    EXPECT_EQ(answers.destructive, QStringList{question.destructive}) << testing::alertText(*alert).toStdString();
    EXPECT_FALSE(answers.byDefault.isEmpty());
    EXPECT_NE(answers.byDefault, question.destructive);
    pressReturn(*alert);
    EXPECT_TRUE(kept()) << question.name;
    testing::WindowJanitor janitor(world.window(), testing::WindowJanitor::Answer::escape);
    janitor.closeAll();
}

INSTANTIATE_TEST_SUITE_P(EveryQuestion, AppConfirmations, ::testing::ValuesIn(questions),
                         [](const ::testing::TestParamInfo<Question>& info) { return std::string(info.param.name); });

// Escape and the window's close button answer the last safe button: the
// question whose safe answer comes first keeps the tags on Escape too.
TEST(AppConfirmationsEscape, EscapeNeverAnswersTheDestructiveButton)
{
    AppLibraryWorld world;
    Alert alert;
    alert.messageText = "Remove all your tags?";
    alert.buttons = {"Cancel", "Remove All Tags"};
    alert.destructiveButton = 1;
    std::optional<int> answered;
    world.factory->makeAlerter(CoordinatorFactory::AlertWindow::mainWindow)
        ->show(alert, std::nullopt, [&](AlertResponse response) { answered = response.code; });
    QDialog* shown = shownAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(answersOf(*shown).byDefault, QStringLiteral("Cancel"));
    QTest::keyClick(shown, Qt::Key_Escape);
    ASSERT_TRUE(testing::processEventsUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, AlertResponse::firstButton);
}

// The question by a tag's token in the detail's Info tab: its one answer
// detaches the tag, so Return does not give it, and Return keeps the tag.
TEST(AppConfirmationPopovers, DetachingATagInTheDetailTakesNoAnswerFromReturn)
{
    AppLibraryWorld world;
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.library.fonts().size() >= 2; }));
    tagFirstFont(world);
    const std::string id = world.library.fonts().front().id;
    world.coordinator->overviewCoordinator()->overview->showDetail(id, std::nullopt);
    const auto& router = world.coordinator->router();
    ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 2; }));
    auto* pane = dynamic_cast<DetailController*>(router->top().get());
    ASSERT_TRUE(pane);
    pane->showTab(Detail::info);
    DetailInfoView* info = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        info = pane->findChild<DetailInfoView*>();
        return info && !info->tagViews().empty();
    }));
    QWidget* token = nullptr;
    for (QWidget* view : info->tagViews())
        if (info->userTagList()->isAncestorOf(view))
            token = view;
    ASSERT_TRUE(token) << "no tag the user may detach";
    QApplication::setActiveWindow(&world.window());
    QTest::mouseClick(token, Qt::LeftButton, {}, token->rect().center());
    ConfirmViewController* confirm = info->detachConfirmation();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(shownAlert(500), nullptr) << "a popover, not a dialog";
    EXPECT_EQ(confirm->returnAnswer(), ConfirmViewController::ReturnAnswer::none);
    ASSERT_TRUE(confirm->confirmButton());
    EXPECT_EQ(confirm->confirmButton()->text(), QStringLiteral("Detach"));
    EXPECT_TRUE(isMarkedDestructive(*confirm->confirmButton()));
    QTest::keyClick(confirm->view(), Qt::Key_Return);
    testing::processEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(testing::taggedFontIDs(world.library.configuration(), clients).contains(id));

    // Its answer detaches.
    confirm->confirmButton()->click();
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return !testing::taggedFontIDs(world.library.configuration(), clients).contains(id); }));
}

// The questions that are popovers: Return answers only with a safe answer.
TEST(AppConfirmationPopovers, TheDuplicatesRemovalTakesNoAnswerFromReturn)
{
    AppLibraryWorld world;
    const auto& fonts = testing::TemporaryLibrary::defaultFonts();
    const fs::path folder = testing::scratchFolder("confirm-duplicates") / "Copies";
    testing::copyFont(fonts[0], folder);
    world.coordinator->importDirectory(folder, DirectoryOptions(3));
    world.factory->mainWindow()->performCommand(MenuCommand::findDuplicates);
    DuplicatesWindow* window = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<DuplicatesWindow*>(widget); shown && shown->isVisible())
                window = shown;
        if (window && window->state().phase() != DuplicateWindowState::Phase::results)
            world.factory->mainWindow()->performCommand(MenuCommand::findDuplicates);
        return window && window->state().phase() == DuplicateWindowState::Phase::results;
    }, 30000));
    const std::string copy = (folder / fonts[0]).string();
    const auto& rows = window->state().rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const DuplicateRow& each) { return each.info.path == copy; });
    ASSERT_NE(row, rows.end());
    ASSERT_TRUE(window->state().select(row->id));

    // Remove, pressed from the keys, asks in a popover.
    QApplication::setActiveWindow(window);
    QPushButton* remove = window->removeButton();
    ASSERT_TRUE(testing::processEventsUntil([&] { return remove->isEnabled(); }));
    remove->setFocus(Qt::TabFocusReason);
    QTest::keyClick(remove, Qt::Key_Space);
    ConfirmViewController* confirm = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        confirm = window->confirmation();
        return confirm && confirm->view()->isVisible();
    })) << "Remove asked nothing";
    // Both answers take the copy away: neither is Return's.
    EXPECT_EQ(confirm->returnAnswer(), ConfirmViewController::ReturnAnswer::none);
    EXPECT_TRUE(isMarkedDestructive(*confirm->confirmButton()));
    EXPECT_TRUE(isMarkedDestructive(*confirm->cancelButton()));
    QPointer<ConfirmViewController> asked = confirm;
    QWidget* popup = confirm->view()->window();
    // The popup has the keys, wherever its focus is.
    const auto key = [&](int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && popup->isAncestorOf(focus) ? focus : popup, Qt::Key(code), modifiers);
        QCoreApplication::processEvents();
    };
    key(Qt::Key_Return);
    testing::processEventsUntil([] { return false; }, 200);
    ASSERT_FALSE(window->state().isRemoving());
    ASSERT_TRUE(asked && popup->isVisible()) << "Return closed the question";
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(shownAlert(500), nullptr);

    // Tab goes into the question, to its answers; Return on one answers nothing.
    key(Qt::Key_Tab);
    ASSERT_TRUE(popup->isVisible()) << "Tab closed the question before its answers";
    ASSERT_EQ(QApplication::focusWidget(), confirm->cancelButton()) << "Tab did not reach the first answer";
    key(Qt::Key_Return);
    ASSERT_FALSE(window->state().isRemoving());
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), confirm->confirmButton()) << "Tab did not reach Move to Trash";

    // Space presses Move to Trash, which asks once more; that question's Return keeps the file.
    key(Qt::Key_Space);
    QDialog* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(answersOf(*alert).destructive, QStringList{QStringLiteral("Move to Trash")});
    EXPECT_EQ(answersOf(*alert).byDefault, QStringLiteral("Cancel"));
    pressReturn(*alert);
    EXPECT_TRUE(fs::exists(copy));
    // Kept, the copy may be removed again: the window's controls come back.
    EXPECT_TRUE(testing::processEventsUntil([&] {
        return !window->state().isRemoving() && window->removeButton()->isEnabled() &&
               window->selectButton()->isEnabled();
    })) << "the window still waits for a removal that was cancelled";
    window->close();
}

} // namespace
} // namespace glyphora
