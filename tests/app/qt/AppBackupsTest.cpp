// Backups in the assembled program, from the Backups pane of Settings:
// Create Backup says that it is done and where it wrote the file (under its
// usual name), and a backup made now, restored, offers to activate only the
// fonts the user activated, never the system's fonts that are simply on.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "ProgramSweep.h"
#include "ShownAlerts.h"
#include "backups/qt/BackupSavePanel.h"
#include "backups/qt/RestoreDialog.h"
#include "settings/qt/BackupSettingsController.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedBookmark.h"
#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"
#include "backups/qt/ListCheckbox.h"
#include "window/MenuCommand.h"
#include "window/qt/MainMenu.h"
#include "base/paths/Paths.h"
#include "library/TagBackup.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

BackupSettingsController* openBackupsPane(AppLibraryWorld& world)
{
    world.factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences)->trigger();
    PreferencesWindowController* window = nullptr;
    testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<PreferencesWindowController*>(widget); shown && shown->isVisible())
                window = shown;
        return window != nullptr;
    });
    if (!window)
        return nullptr;
    window->show(PreferenceTabManager::backupId);
    return dynamic_cast<BackupSettingsController*>(window->currentController());
}

template <typename Panel>
Panel* shownPanel()
{
    Panel* found = nullptr;
    testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* panel = dynamic_cast<Panel*>(widget); panel && panel->isVisible())
                found = panel;
        return found != nullptr;
    });
    return found;
}

// The file panel's own accept button (Save, Open), clicked.
void accept(QFileDialog& panel)
{
    for (auto* row : panel.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : row->buttons())
            if (row->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                ASSERT_TRUE(testing::processEventsUntil([&] { return button->isEnabled(); }));
                button->click();
                return;
            }
    ADD_FAILURE() << "the panel has no accept button";
}

// The program's quit clean-up, as a quit asks for it; true once it has ended.
bool quit(AppLibraryWorld& world)
{
    bool ended = false;
    if (world.coordinator->shouldAppTerminate([&] { ended = true; }) == TerminateReply::now)
        ended = true;
    return testing::processEventsUntil([&] { return ended; }, 20000);
}

std::vector<fs::path> automaticBackups()
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(paths::applicationSupport() / "backups", error))
        files.push_back(entry.path());
    return files;
}

// The fonts of the tag in the only automatic backup.
std::optional<std::vector<std::string>> backedUpFonts(const Tag& tag)
{
    const auto files = automaticBackups();
    if (files.size() != 1)
        return std::nullopt;
    for (const TagDescriptor& descriptor : TagBackup::decoded(testing::readFile(files.front())).tags)
        if (descriptor.tag == tag)
            return descriptor.fonts;
    return std::vector<std::string>{};
}

// The automatic backup at quit is made while the program runs: a quit with
// the library unchanged since then only writes it, a second quit of the day
// writes nothing, and a change just before the quit is in the backup all the
// same.
TEST(AppBackups, TheQuitWritesTheBackupMadeBeforeItOrNothingWhenTodaysHoldsTheLibrary)
{
    std::error_code ignored;
    fs::remove_all(paths::applicationSupport() / "backups", ignored);
    AppLibraryWorld world(testing::TemporaryLibrary::defaultFonts(), nullptr, {},
                          [](AppCoordinator::Environment& environment) {
                              environment.preparedBackup = AppCoordinator::libraryBackupServices();
                              environment.preparedBackupSettle = std::chrono::milliseconds(50);
                          });
    const auto ready = [&] {
        return testing::processEventsUntil(
            [&] { return world.coordinator->preparedBackup() && world.coordinator->preparedBackup()->isReady(); },
            20000);
    };
    const Tag clients = Tag::custom("Clients");
    const std::string id = world.library.fonts().front().id;
    const std::string name = world.library.fonts().front().name;
    world.coordinator->tagStorage()->importTagDescriptors({TagDescriptor{clients, {}}});
    world.coordinator->fontDelegate()->apply(clients, std::vector<std::string>{id});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return testing::taggedFontIDs(world.library.configuration(), clients).contains(id); }));
    ASSERT_TRUE(ready());

    const std::size_t madeBefore = world.log.count("Export backup");
    ASSERT_TRUE(quit(world));
    EXPECT_EQ(world.log.count("Export backup"), madeBefore) << "the quit read the library again";
    EXPECT_EQ(backedUpFonts(clients), std::vector<std::string>{name});
    const auto first = automaticBackups();
    ASSERT_EQ(first.size(), 1u);
    const std::string firstBytes = testing::readFile(first.front());

    world.restart();
    ASSERT_TRUE(ready());
    ASSERT_TRUE(quit(world));
    EXPECT_EQ(automaticBackups(), first);
    EXPECT_EQ(testing::readFile(first.front()), firstBytes);
    EXPECT_EQ(world.log.count("The backup of today holds the library as it is"), 1u);

    // The font leaves the tag just before the quit.
    world.restart();
    ASSERT_TRUE(ready());
    world.coordinator->fontDelegate()->removeFromFontIDs(clients, std::vector<std::string>{id});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return testing::taggedFontIDs(world.library.configuration(), clients).empty(); }));
    ASSERT_TRUE(quit(world));
    EXPECT_EQ(backedUpFonts(clients), std::vector<std::string>{}) << "one backup a day, holding the change";
}

TEST(AppBackups, CreateBackupSaysItIsDoneAndWhereItWroteTheFile)
{
    AppLibraryWorld world;
    const fs::path folder = testing::scratchFolder("backups-made");
    Preferences::shared().set(std::optional<std::string>(folder.string()), Preferences::lastBackupSaveDirectory());
    BackupSettingsController* pane = openBackupsPane(world);
    ASSERT_TRUE(pane);
    pane->exportButton()->click();
    auto* panel = shownPanel<exchange::BackupSavePanel>();
    ASSERT_TRUE(panel);
    // The name it proposes is kept: "export-" and the date.
    const QString proposed = QFileInfo(panel->selectedFiles().value(0)).fileName();
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("export-"))) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".glyphora-backup"))) << proposed.toStdString();
    accept(*panel);

    QDialog* alert = testing::shownAlert();
    ASSERT_TRUE(alert) << "nothing said the backup was made";
    const QString said = testing::alertText(*alert);
    const fs::path written = folder / proposed.toStdString();
    EXPECT_TRUE(fs::exists(written)) << written;
    EXPECT_TRUE(said.contains(QStringLiteral("Backup created"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromStdString(written.string()))) << said.toStdString();
    testing::pressAlertButton(*alert, QStringLiteral("OK"));
}

TEST(AppBackups, ARestoreOffersToActivateOnlyTheFontsTheUserActivated)
{
    // The system's fonts join the library, found on: they are the system's,
    // whoever runs the program.
    AppLibraryWorld world(testing::TemporaryLibrary::defaultFonts(), nullptr,
                          [] { Preferences::shared().set(true, Preferences::importSystemFonts()); });
    const std::size_t own = testing::TemporaryLibrary::defaultFonts().size();
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.library.fonts().size() > own + 10; }, 120000))
        << world.library.fonts().size();
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.log.count("Synchronizing done") >= 1; }, 120000));
    // The user activates one font of the library's own.
    std::string id;
    auto db = FontRepo().db();
    for (const ManagedFont& font : world.library.fonts())
        if (const auto bookmark = db->object(font.bookmark); bookmark && !bookmark->path.starts_with("/usr/"))
            id = font.id;
    ASSERT_FALSE(id.empty());
    world.coordinator->fontDelegate()->apply(Tag::active(), std::vector<std::string>{id});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return testing::taggedFontIDs(world.library.configuration(), Tag::active()).contains(id); }));

    const fs::path folder = testing::scratchFolder("backups-restored");
    Preferences::shared().set(std::optional<std::string>(folder.string()), Preferences::lastBackupSaveDirectory());
    BackupSettingsController* pane = openBackupsPane(world);
    ASSERT_TRUE(pane);
    pane->exportButton()->click();
    auto* save = shownPanel<exchange::BackupSavePanel>();
    ASSERT_TRUE(save);
    const QString written = save->selectedFiles().value(0);
    accept(*save);
    if (QDialog* done = testing::shownAlert())
        testing::pressAlertButton(*done, QStringLiteral("OK"));
    ASSERT_TRUE(fs::exists(written.toStdString()));

    pane->browseButton()->click();
    auto* open = shownPanel<QFileDialog>();
    ASSERT_TRUE(open);
    open->selectFile(written);
    accept(*open);
    auto* restore = shownPanel<exchange::RestoreDialog>();
    ASSERT_TRUE(restore);
    ListCheckbox* activations = restore->row(exchange::BackupImporter::RestoreOption::restoreActivations);
    ASSERT_TRUE(activations);
    EXPECT_EQ(activations->countButton()->text(), QStringLiteral("1"));
    ASSERT_TRUE(activations->list());
    EXPECT_EQ(activations->list()->size(), 1) << activations->list()->join(QLatin1Char('\n')).left(400).toStdString();
    restore->reject();
}

} // namespace
} // namespace glyphora
