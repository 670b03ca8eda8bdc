// File › Add Fonts › Tags › Imported Folders in the assembled program: each
// linked folder's tag reaches the fonts whose files lie in that folder, and
// no other copy of the same font; the confirmation counts each folder's
// fonts, and the program says what it tagged.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "ProgramSweep.h"
#include "backups/qt/ExtractionDialog.h"
#include "qt/ScriptedDialogs.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/repos/TagRepo.h"
#include "backups/qt/ListCheckbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

// The paths of the files of the fonts that carry the stored tag; empty when
// there is no such tag.
std::set<std::string> taggedFiles(const std::string& tagName)
{
    TagRepo repo;
    std::set<std::string> files;
    const auto tag = repo.tag(tagName);
    if (!tag)
        return files;
    Database& db = *repo.db();
    for (const auto& font : db.backLinks(ManagedTag::fonts, tag->key))
        if (const auto bookmark = db.object(font.bookmark))
            files.insert(bookmark->path);
    return files;
}

// The paths of the stored fonts' files inside `folder`, one per face.
std::multiset<std::string> storedFilesIn(const testing::TemporaryLibrary& library, const fs::path& folder)
{
    TagRepo repo;
    Database& db = *repo.db();
    std::multiset<std::string> files;
    for (const auto& font : library.fonts())
        if (const auto bookmark = db.object(font.bookmark))
            if (bookmark->path.starts_with(folder.string() + "/"))
                files.insert(bookmark->path);
    return files;
}

exchange::ExtractionDialog* shownExtraction()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<exchange::ExtractionDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST(FolderTagsInTheProgram, EachFolderTagsItsOwnFilesCountsThemAndSaysWhatItDid)
{
    AppLibraryWorld world;
    // The library holds its own copies of the fixture fonts, outside any
    // linked folder...
    const fs::path root = testing::scratchFolder("linked");
    // ...and a linked folder A with copies of the same two files (a TrueType
    // font and a collection of two faces) and one font of its own, and a
    // linked folder B with one more copy of the first.
    const fs::path a = root / "A";
    const fs::path b = root / "B";
    testing::copyFont("GlyphoraTestFacts-BoldItalic.ttf", a);
    testing::copyFont("GlyphoraTest.ttc", a);
    testing::copyFont("GlyphoraTestWide-Regular.ttf", a);
    testing::copyFont("GlyphoraTestFacts-BoldItalic.ttf", b);
    for (const fs::path& folder : {a, b})
        world.coordinator->importDirectory(folder, DirectoryOptions{});
    std::multiset<std::string> inA, inB;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        inA = storedFilesIn(world.library, a);
        inB = storedFilesIn(world.library, b);
        return inA.size() >= 4 && inB.size() == 1;
    }));
    const std::set<std::string> filesOfA(inA.begin(), inA.end());
    const std::size_t facesInA = inA.size();

    QAction* item = testing::menuItem(*world.window().menuBar(),
                                      testing::MenuPath{{QStringLiteral("File"), QStringLiteral("Add Fonts"),
                                                         QStringLiteral("Tags"), QStringLiteral("Imported Folders")}});
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    exchange::ExtractionDialog* dialog = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (dialog = shownExtraction()) != nullptr; }));

    // One row per folder; its button counts the folder's fonts, not its tags.
    ASSERT_EQ(dialog->rows().size(), 2u);
    const std::vector<std::pair<QString, std::size_t>> expected{{QStringLiteral("A"), facesInA},
                                                                {QStringLiteral("B"), 1}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ListCheckbox& row = *dialog->rows()[i];
        EXPECT_EQ(row.checkbox()->text(), expected[i].first);
        EXPECT_EQ(row.countButton()->text(), QString::number(expected[i].second)) << i;
        ASSERT_TRUE(row.list());
        EXPECT_EQ(*row.list(), QStringList{QStringLiteral("#Folders/%1").arg(expected[i].first)});
        row.checkbox()->setChecked(true);
    }

    testing::ScriptedDialogs answers;
    answers.press(QStringLiteral("OK"));
    QPushButton* import = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Import"))
            import = button;
    ASSERT_NE(import, nullptr);
    import->click();
    ASSERT_TRUE(testing::processEventsUntil([&] { return answers.answersLeft() == 0; }));

    // Exactly the files in each folder: not the library's other copies that
    // share their PostScript names.
    EXPECT_EQ(taggedFiles("Folders/A"), filesOfA);
    EXPECT_EQ(taggedFiles("Folders/B"), std::set<std::string>(inB.begin(), inB.end()));

    ASSERT_EQ(answers.seen().size(), 1u);
    const QString said = answers.seen().front().text;
    EXPECT_TRUE(said.contains(QStringLiteral("Sets imported"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Tagged %1 fonts in 2 tags.").arg(facesInA + 1))) << said.toStdString();
}

} // namespace
} // namespace glyphora
