#include "fileops/qt/ExportChooser.h"

#include "LogFileCapture.h"
#include "qt/SaveShot.h"

#include "ScriptedAlerts.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using glyphora::testing::LogCapture;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

class FixedTargets final : public TargetFontsProviding {
public:
    std::vector<ManagedFont> targets;
    int asked = 0;
    std::vector<ManagedFont> fonts() override
    {
        ++asked;
        return targets;
    }
};

std::vector<ManagedFont> someFonts(std::size_t count)
{
    std::vector<ManagedFont> fonts(count);
    for (std::size_t i = 0; i < count; ++i)
        fonts[i].id = "font-" + std::to_string(i);
    return fonts;
}

class ExportChooserTest : public ::testing::Test {
protected:
    QMainWindow window;
    QAction* slot = nullptr;
    std::shared_ptr<FixedTargets> targets = std::make_shared<FixedTargets>();
    std::vector<std::string> prompts;
    std::unique_ptr<ExportChooser> chooser;

    ExportChooserTest()
    {
        QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
        slot = file->addAction(QStringLiteral("Export"));
        slot->setEnabled(false);
        ExportAction::Desktop desktop;
        // The panel is cancelled: only its opening is recorded.
        desktop.chooseDestination = [this](const std::string& prompt, std::function<void(std::filesystem::path)>) {
            prompts.push_back(prompt);
        };
        chooser = std::make_unique<ExportChooser>(targets, std::make_shared<glyphora::testing::ScriptedAlerts>(glyphora::testing::ScriptedAlerts::Answering::never), desktop);
        chooser->installMenu(slot);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QMenu& exportMenu() { return *slot->menu(); }
    QAction& exportItem() { return *exportMenu().findChild<QAction*>(QString::fromUtf8(ExportChooser::exportItemName)); }
    QAction& backupItem() { return *exportMenu().findChild<QAction*>(QString::fromUtf8(ExportChooser::backupItemName)); }
    // Opens the menu as the menu bar does and leaves it open.
    void open()
    {
        exportMenu().popup(QPoint(10, 10));
        QTest::qWait(0);
    }
    void close() { exportMenu().hide(); }
};

TEST_F(ExportChooserTest, TheExportItemCountsTheTargetFontsEachTimeTheMenuOpens)
{
    ASSERT_NE(slot->menu(), nullptr);
    EXPECT_TRUE(slot->isEnabled());
    EXPECT_EQ(exportItem().shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    EXPECT_TRUE(backupItem().isEnabled());

    targets->targets = someFonts(1);
    open();
    EXPECT_EQ(exportItem().text(), QStringLiteral("Export 1 Font..."));
    EXPECT_TRUE(exportItem().isEnabled());
    close();

    targets->targets = someFonts(250);
    open();
    EXPECT_EQ(exportItem().text(), QStringLiteral("Export 250 Fonts..."));
    glyphora::testing::saveShot(exportMenu(), QStringLiteral("export-menu-250"));
    close();

    targets->targets.clear();
    open();
    EXPECT_EQ(exportItem().text(), QStringLiteral("Export Fonts..."));
    EXPECT_FALSE(exportItem().isEnabled());
    glyphora::testing::saveShot(exportMenu(), QStringLiteral("export-menu-none"));
    close();
    // Enabled again between openings so that the shortcut is heard.
    EXPECT_TRUE(exportItem().isEnabled());
}

TEST_F(ExportChooserTest, TheShortcutExportsTheTargetsOrOnlyLogsWithoutAny)
{
    {
        LogCapture log;
        QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_THAT(log.lines(), Contains(HasSubstr("No fonts to export")));
        EXPECT_TRUE(prompts.empty());
    }
    targets->targets = someFonts(3);
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(prompts, std::vector<std::string>{"Export"});
}

TEST_F(ExportChooserTest, WithoutAProviderTheItemStaysEnabledAndExportsNothing)
{
    targets.reset();
    open();
    EXPECT_EQ(exportItem().text(), QStringLiteral("Export Fonts..."));
    EXPECT_TRUE(exportItem().isEnabled());
    close();
    exportItem().trigger();
    EXPECT_TRUE(prompts.empty());
}

} // namespace
