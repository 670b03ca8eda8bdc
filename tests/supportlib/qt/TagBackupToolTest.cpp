#include "foundation/Preferences.h"
#include "support/qt/SupportToolsWindow.h"
#include "backups/qt/BackupSavePanel.h"

#include "TestEnvironment.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace glyphora;

namespace {

exchange::BackupSavePanel* openBackupPanel()
{
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* panel = dynamic_cast<exchange::BackupSavePanel*>(widget); panel && panel->isVisible())
            return panel;
    return nullptr;
}

} // namespace

TEST(TagBackupTool, TheSupportWindowsBackupGoesThroughTheBackupPanel)
{
    glyphora::testing::TemporaryLibrary library;
    const fs::path folder = glyphora::testing::makeTempDir("tool-backups");
    Preferences::shared().set(std::optional<std::string>(folder.string()), Preferences::lastBackupSaveDirectory());
    // The window's own backup tool, as the program makes it.
    SupportToolsWindow window(SupportToolsWindow::Tools{});
    window.showWindow();

    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        window.backupButton()->click();
        exchange::BackupSavePanel* panel = openBackupPanel();
        ASSERT_NE(panel, nullptr);
        // A sheet of the support window, listing only backups, proposing the exporter's name.
        EXPECT_EQ(panel->parentWidget(), &window);
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        EXPECT_EQ(panel->nameFilters(), QStringList{QStringLiteral("Glyphora Backup (*.glyphora-backup)")});
        const QString proposed = panel->selectedFiles().value(0);
        EXPECT_TRUE(proposed.startsWith(QString::fromStdString((folder / "export-").string()))) << proposed.toStdString();
        EXPECT_TRUE(proposed.endsWith(QStringLiteral(".glyphora-backup"))) << proposed.toStdString();
        if (!choose) {
            glyphora::testing::saveShot(*panel, QStringLiteral("support-tools-backup-panel"));
            panel->reject();
            QApplication::processEvents();
            EXPECT_TRUE(glyphora::testing::namesIn(folder).empty());
            continue;
        }
        panel->selectFile(QString::fromStdString((folder / "Library").string()));
        static_cast<QDialog*>(panel)->accept();
        QApplication::processEvents();
        EXPECT_EQ(openBackupPanel(), nullptr);
        EXPECT_EQ(glyphora::testing::namesIn(folder), std::vector<std::string>{"Library.glyphora-backup"});
        // The library's own document: its fonts name the kinds of digest they carry.
        const TagBackup backup = TagBackup::decoded(glyphora::testing::readFile(folder / "Library.glyphora-backup"));
        EXPECT_FALSE(backup.meta.digests.empty());
        EXPECT_TRUE(backup.locations);
    }
}
