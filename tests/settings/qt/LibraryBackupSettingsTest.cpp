#include "settings/qt/BackupSettingsController.h"
#include "settings/qt/LibrarySettingsController.h"
#include "settings/qt/SettingsToggle.h"

#include "exchange/BackupExporter.h"
#include "library/TagBackup.h"

#include "LocaleScope.h"
#include "SettingsTestSupport.h"
#include "qt/SaveShot.h"
#include "qt/ScriptedDialogs.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;

namespace {

// An empty library: every backup it writes holds no tags.
class EmptyLibraryBackup final : public BackupDataProviding {
public:
    TagBackup backup() override { return TagBackup{}; }
};

BackupSettingsModel::ExporterFactory exportersInto(const fs::path& folder)
{
    return [folder] {
        return std::make_shared<exchange::BackupExporter>(false, std::make_shared<EmptyLibraryBackup>(),
                                                          exchange::BackupExporter::defaultAutoBackupPrefix, folder);
    };
}

struct FakeSources {
    bool remote = false;
    std::vector<std::string> calls;
    LibrarySources sources()
    {
        LibrarySources s;
        s.toggleFontBook = [this](LibrarySources::Done done) {
            calls.push_back("fontBook");
            done();
        };
        s.hasRemoteLocation = [this] { return remote; };
        // The sync options dialog, answered with Download.
        s.addRemoteLocation = [this](LibrarySources::Done done) {
            calls.push_back("syncOptions");
            remote = true;
            done();
        };
        s.removeRemoteLocation = [this](LibrarySources::Done done) {
            calls.push_back("remove");
            remote = false;
            done();
        };
        return s;
    }
};

} // namespace

TEST(LibrarySettingsTest, FreshPreferencesShowTheDefaultsAndSkipDuplicatesIsStoredInverted)
{
    LocaleScope german("de_DE.UTF-8", "de");
    auto prefs = freshPreferences();
    FakeSources fake;
    LibrarySettingsController pane(*prefs, fake.sources());
    pane.show();
    settle();
    saveShot(pane, "settings-library");

    struct Box {
        const char* title;
        bool checked;
    };
    for (const Box& b : {Box{"Skip Duplicates", false}, Box{"Import Hidden Fonts", false}, Box{"Classify Fonts", true},
                         Box{"Remove Missing Fonts", true}, Box{"Use standard English style names", false},
                         Box{"System Fonts", true}, Box{"Google Fonts", false}}) {
        QCheckBox* box = checkBoxTitled(pane, b.title);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), b.checked) << b.title;
    }
    for (auto* box : pane.findChildren<QCheckBox*>())
        EXPECT_NE(box->text(), "Adobe Fonts");

    QCheckBox* skip = checkBoxTitled(pane, "Skip Duplicates");
    skip->click();
    settle();
    EXPECT_FALSE(prefs->boolValue(Preferences::importDuplicates()));
    EXPECT_TRUE(skip->isChecked());
    skip->click();
    settle();
    EXPECT_TRUE(prefs->boolValue(Preferences::importDuplicates()));

    QCheckBox* english = checkBoxTitled(pane, "Use standard English style names");
    english->click();
    settle();
    EXPECT_FALSE(prefs->boolValue(Preferences::localizeFontStyleNames()));
    EXPECT_TRUE(english->isChecked());
    EXPECT_EQ(pane.languageRow()->infoLabel()->text().toStdString(),
              "Font style names will be displayed in English in your library, such as \"Regular\" and \"Bold\".");
}

TEST(LibrarySettingsTest, TheEnglishStyleRowShowsOnlyForAnotherFirstLanguage)
{
    struct Case {
        const char* lang;
        const char* language;
        bool shown;
    };
    for (const Case& c : {Case{"de_DE.UTF-8", "de", true}, Case{"en_GB.UTF-8", "en_GB", false},
                          Case{"en_GB.UTF-8", nullptr, false}, Case{"fr_FR.UTF-8", nullptr, true}}) {
        LocaleScope locale(c.lang, c.language);
        auto prefs = freshPreferences();
        LibrarySettingsController pane(*prefs, {});
        EXPECT_EQ(pane.languageRow()->isVisibleTo(&pane), c.shown) << c.lang;
    }
}

TEST(LibrarySettingsTest, SourcesRunTheImportMenusActions)
{
    auto prefs = freshPreferences();
    FakeSources fake;
    LibrarySettingsController pane(*prefs, fake.sources());
    QCheckBox* google = checkBoxTitled(pane, "Google Fonts");
    ASSERT_NE(google, nullptr);
    EXPECT_TRUE(google->isEnabled());
    google->click();
    settle();
    EXPECT_EQ(fake.calls, std::vector<std::string>{"syncOptions"});
    EXPECT_TRUE(google->isChecked());
    google->click();
    settle();
    EXPECT_FALSE(google->isChecked());

    checkBoxTitled(pane, "System Fonts")->click();
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"syncOptions", "remove", "fontBook"}));

    // Without a way to add the remote location the row cannot be switched on.
    LibrarySettingsController bare(*prefs, {});
    settle();
    EXPECT_FALSE(checkBoxTitled(bare, "Google Fonts")->isEnabled());
}

class BackupSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto exporter = exportersInto(folder)();
        exporter->write(folder / "backup-25-01-02-030405.glyphora-backup");
        exporter->write(folder / "backup-24-03-05-101500.glyphora-backup");
        writeFile(folder / "moved.glyphora-backup", "{}");
        writeFile(folder / "readme.txt", "not a backup");
    }
    fs::path folder = makeTempDir("backups");
};

TEST_F(BackupSettingsTest, ListsTheBackupsNewestFirstWithDateTitles)
{
    BackupSettingsController pane(exportersInto(folder), nullptr, nullptr);
    pane.show();
    settle();
    saveShot(pane, "settings-backup");

    EXPECT_EQ(pane.shownLocation(), folder);
    QListWidget* list = pane.list();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "moved");
    EXPECT_NE(list->item(1)->text().indexOf("2025"), -1) << list->item(1)->text().toStdString();
    EXPECT_NE(list->item(2)->text().indexOf("2024"), -1) << list->item(2)->text().toStdString();
    EXPECT_EQ(list->height(), 168);
    EXPECT_FALSE(pane.restoreButton()->isEnabled());

    // A backup written meanwhile shows after a refresh.
    exportersInto(folder)()->write(folder / "backup-26-06-07-080910.glyphora-backup");
    pane.refresh();
    ASSERT_EQ(list->count(), 4);
    EXPECT_NE(list->item(1)->text().indexOf("2026"), -1);
}

TEST_F(BackupSettingsTest, RestoreIsForTheSelectedBackupAndAsksFirst)
{
    BackupSettingsController pane(exportersInto(folder), nullptr, nullptr);
    pane.show();
    EXPECT_FALSE(pane.restoreButton()->isEnabled());
    pane.restoreButton()->click(); // disabled: nothing happens

    ScriptedDialogs dialogs;
    dialogs.press("Cancel");
    pane.list()->setCurrentRow(1);
    ASSERT_TRUE(pane.restoreButton()->isEnabled());
    pane.restoreButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dialogs.answersLeft() == 0; }));
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen().front().title.toStdString(), "Restore Backup");

    // A restorer supplied by the application gets the file.
    std::vector<fs::path> restored;
    BackupSettingsController supplied(
        exportersInto(folder), [&](const fs::path& backup, QWidget*) { restored.push_back(backup); }, nullptr);
    supplied.list()->setCurrentRow(2);
    supplied.restoreButton()->click();
    EXPECT_EQ(restored, std::vector<fs::path>{folder / "backup-24-03-05-101500.glyphora-backup"});
}

TEST(BackupSettingsModelTest, AnUnreadableFolderShowsTheRootAndNoBackups)
{
    const fs::path root = makeTempDir("backups");
    writeFile(root / "file", "not a folder");
    BackupSettingsController pane(exportersInto(root / "file"), nullptr, nullptr);
    EXPECT_EQ(pane.model().autoBackupLocation(), fs::path("/"));
    EXPECT_EQ(pane.shownLocation(), fs::path("/"));
    EXPECT_EQ(pane.list()->count(), 0);
    EXPECT_FALSE(pane.restoreButton()->isEnabled());
}

TEST(BackupSettingsModelTest, TitlesUseTheMediumDateAndTimeOfTheLocale)
{
    BackupSettingsModel model(exportersInto(makeTempDir("backups")));
    const std::string title = model.backupTitle("/x/backup-25-01-02-030405.glyphora-backup", "en_US");
    EXPECT_EQ(title.rfind("Jan 2, 2025", 0), 0u) << title;
    EXPECT_NE(title.find("3:04:05"), std::string::npos) << title;
    const std::string german = model.backupTitle("/x/backup-25-01-02-030405.glyphora-backup", "de_DE");
    EXPECT_EQ(german.rfind("02.01.2025", 0), 0u) << german;
    EXPECT_EQ(model.backupTitle("/x/export-25-01-02-030405.glyphora-backup", "en_US"), "export-25-01-02-030405");
    EXPECT_EQ(model.backupTitle("/x/backup-not-a-date.glyphora-backup", "en_US"), "backup-not-a-date");
}
