#include "backups/qt/BackupSavePanel.h"

#include "foundation/Preferences.h"
#include "qt/SaveShot.h"
#include "TestEnvironment.h"

#include "ScriptedAlerts.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace glyphora;
using namespace glyphora::exchange;

namespace {

class FixedBackup final : public BackupDataProviding {
public:
    TagBackup backup() override
    {
        TagBackup document;
        document.tags = {{Tag::custom("Display"), {"A-Regular"}}};
        return document;
    }
};

BackupSavePanel* openPanel()
{
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* panel = dynamic_cast<BackupSavePanel*>(widget); panel && panel->isVisible())
            return panel;
    return nullptr;
}

} // namespace

TEST(BackupSavePanelView, ProposesASafeNameAndShowsOnlyBackups)
{
    const auto folder = glyphora::testing::makeTempDir("backups");
    Preferences::shared().set(std::optional<std::string>(folder.string()), Preferences::lastBackupSaveDirectory());
    BackupExporter exporter(false, std::make_shared<FixedBackup>());
    BackupSavePanel panel(exporter, "Fonts/Old: Set?");
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.show();
    glyphora::testing::saveShot(panel, QStringLiteral("backup-save-panel"));
    EXPECT_EQ(panel.nameFilters(), QStringList{QStringLiteral("Glyphora Backup (*.glyphora-backup)")});
    EXPECT_EQ(panel.selectedFiles().value(0), QString::fromStdString((folder / "Fonts-Old- Set-.glyphora-backup").string()));
    EXPECT_EQ(panel.directory().absolutePath(), QString::fromStdString(folder.string()));

    EXPECT_EQ(BackupSavePanel::backupFile("/a/b"), fs::path("/a/b.glyphora-backup"));
    EXPECT_EQ(BackupSavePanel::backupFile("/a/b.glyphora-backup"), fs::path("/a/b.glyphora-backup"));
    EXPECT_EQ(BackupSavePanel::backupFile("/a/b.json"), fs::path("/a/b.json.glyphora-backup"));
}

TEST(BackupSavePanelView, WritesTheChosenFileOrSaysItCouldNot)
{
    const auto folder = glyphora::testing::makeTempDir("backups");
    struct Case {
        fs::path chosen;
        bool written;
    };
    const std::vector<Case> cases{
        {folder / "Library", true},
        {folder / "missing-folder" / "Library", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        Preferences::shared().set(std::optional<std::string>(), Preferences::lastBackupSaveDirectory());
        auto alerter = std::make_shared<glyphora::testing::ScriptedAlerts>();
        BackupSavePanel::chooseAndWrite(std::make_shared<BackupExporter>(false, std::make_shared<FixedBackup>()), "",
                                        nullptr, alerter);
        BackupSavePanel* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        emit panel->fileSelected(QString::fromStdString(c.chosen.string()));
        panel->reject();
        const fs::path file = BackupSavePanel::backupFile(c.chosen);
        EXPECT_EQ(fs::exists(file), c.written);
        if (c.written) {
            std::ifstream in(file);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(TagBackup::decoded(bytes).tags.front().tag, Tag::custom("Display"));
            EXPECT_EQ(Preferences::shared().optionalString(Preferences::lastBackupSaveDirectory()), folder.string());
            // Said to be done, with where it went.
            ASSERT_EQ(alerter->titles(), std::vector<std::string>{"Backup created"});
            EXPECT_EQ(alerter->shown().front().listAccessory, std::vector<std::string>{file.string()});
        } else {
            EXPECT_EQ(alerter->titles(), std::vector<std::string>{"Could not export tags"});
            EXPECT_EQ(Preferences::shared().optionalString(Preferences::lastBackupSaveDirectory()), std::nullopt);
        }
        QApplication::processEvents();
    }
}
