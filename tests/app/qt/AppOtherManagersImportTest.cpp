// File › Add Fonts › Tags › FontBase in the assembled program: the panel
// asks for FontBase's root folder, and the folder the user picks there,
// whatever its name, is searched for the collections file that FontBase
// keeps hidden inside it; a folder without one is said to hold no FontBase
// library, with its path.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "ProgramSweep.h"
#include "ShownAlerts.h"
#include "backups/qt/ExtractionDialog.h"
#include "qt/ScriptedDialogs.h"
#include "storage/Database.h"
#include "storage/repos/TagRepo.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

exchange::LibraryPanel* shownPanel()
{
    exchange::LibraryPanel* found = nullptr;
    testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* panel = dynamic_cast<exchange::LibraryPanel*>(widget); panel && panel->isVisible())
                found = panel;
        return found != nullptr;
    });
    return found;
}

// Picks the folder in the panel as the user does (its name in the panel's
// list, then the panel's accept button, which reads "Open" for a folder).
void pickFolder(exchange::LibraryPanel& panel, const fs::path& folder)
{
    panel.setDirectory(QString::fromStdString(folder.parent_path().string()));
    panel.selectFile(QString::fromStdString(folder.filename().string()));
    QApplication::processEvents();
    QPushButton* import = nullptr;
    for (auto* row : panel.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : row->buttons())
            if (row->buttonRole(button) == QDialogButtonBox::AcceptRole)
                import = qobject_cast<QPushButton*>(button);
    ASSERT_TRUE(import);
    ASSERT_TRUE(testing::processEventsUntil([&] { return import->isEnabled(); }));
    import->click();
}

void chooseFontBase(AppLibraryWorld& world)
{
    QAction* item = testing::menuItem(*world.window().menuBar(),
                                      testing::MenuPath{{QStringLiteral("File"), QStringLiteral("Add Fonts"),
                                                         QStringLiteral("Tags"), QStringLiteral("FontBase")}});
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
}

std::set<std::string> taggedNames(const std::string& tagName)
{
    TagRepo repo;
    std::set<std::string> names;
    if (const auto tag = repo.tag(tagName))
        for (const auto& font : repo.db()->backLinks(ManagedTag::fonts, tag->key))
            names.insert(font.name);
    return names;
}

TEST(AppOtherManagersImport, FontBasesRootFolderIsReadWhateverItsName)
{
    AppLibraryWorld world;
    const std::string name = world.library.fonts().front().name;
    // FontBase's root folder, named as the user named it.
    const fs::path root = testing::scratchFolder("fontbase-import") / "Type Library";
    fs::create_directories(root / ".fontbase");
    std::ofstream(root / ".fontbase" / "FontBase-Collections.json")
        << R"({"collections": {"a": {"id": "a", "name": "Clients", "type": "custom", "query": {"ids": [")" << name
        << R"("]}}}})";

    chooseFontBase(world);
    exchange::LibraryPanel* panel = shownPanel();
    ASSERT_TRUE(panel);
    pickFolder(*panel, root);

    exchange::ExtractionDialog* confirm = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<exchange::ExtractionDialog*>(widget); dialog && dialog->isVisible())
                confirm = dialog;
        return confirm != nullptr;
    })) << "the folder was not read as FontBase's";
    testing::ScriptedDialogs answers;
    answers.press(QStringLiteral("OK"));
    for (QPushButton* button : confirm->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Import"))
            button->click();
    ASSERT_TRUE(testing::processEventsUntil([&] { return answers.answersLeft() == 0; }));
    EXPECT_EQ(taggedNames("Clients"), std::set<std::string>{name});
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_TRUE(answers.seen().front().text.contains(QStringLiteral("Sets imported")))
        << answers.seen().front().text.toStdString();
}

TEST(AppOtherManagersImport, AFolderWithoutFontBasesFileIsSaidToHoldNone)
{
    AppLibraryWorld world;
    const fs::path folder = testing::scratchFolder("fontbase-import") / "Somewhere Else";
    fs::create_directories(folder);

    chooseFontBase(world);
    exchange::LibraryPanel* panel = shownPanel();
    ASSERT_TRUE(panel);
    pickFolder(*panel, folder);
    QDialog* alert = testing::shownAlert();
    ASSERT_TRUE(alert);
    const QString said = testing::alertText(*alert);
    EXPECT_TRUE(said.contains(QStringLiteral("holds no FontBase library"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(".fontbase"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromStdString(folder.string()))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("directory"), Qt::CaseInsensitive)) << said.toStdString();
    testing::pressAlertButton(*alert, QStringLiteral("OK"));
}

} // namespace
} // namespace glyphora
