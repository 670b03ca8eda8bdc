// What the program tells after importing a folder: a folder whose fonts are
// all in the library already (with Skip Duplicates on) must not end silently
// on an empty page.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "qt/ScriptedDialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

TEST(AppImportReport, AFolderOfDuplicatesSaysWhatWasSkippedAndWhy)
{
    AppLibraryWorld world;
    Preferences::shared().set(false, Preferences::importDuplicates());
    const fs::path folder = testing::scratchFolder("duplicates") / "Copies";
    for (const auto& font : testing::TemporaryLibrary::defaultFonts())
        testing::copyFont(font, folder);

    testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("OK"));
    world.coordinator->importDirectory(folder, DirectoryOptions(3));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !dialogs.seen().empty(); }, 30000));
    const auto& seen = dialogs.seen().front();
    const QString said = seen.text + QLatin1Char('\n') + seen.informativeText;
    EXPECT_TRUE(said.contains(QStringLiteral("No fonts were added from \u201CCopies\u201D"))) << said.toStdString();
    const QString counts = QStringLiteral("Added: 0. Skipped as duplicates: %1. Failed: 0.")
                               .arg(testing::TemporaryLibrary::defaultFonts().size());
    EXPECT_TRUE(said.contains(counts)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Skip Duplicates is on"))) << said.toStdString();
    Preferences::shared().set(true, Preferences::importDuplicates());
}

} // namespace
} // namespace glyphora
