// A location whose fonts an import the user sees is filling shows that
// import in place of its fonts, in the running program: one of the import's
// light-hearted messages and its progress, then the fonts once it is over.
// An import kept out of sight, or one of another location, leaves the list
// as it is.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "app/StorageServices.h"
#include "import/ImportProgress.h"
#include "import/ProgressManager.h"
#include "library/Tag.h"
#include "lists/qt/GridController.h"
#include "locations/LoadingMessages.h"
#include "locations/StorageManager.h"
#include "qt/SaveShot.h"
#include "window/qt/OverviewGridController.h"

#include <QProgressBar>

#include <algorithm>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

struct ImportProgressWorld {
    AppLibraryWorld world;
    std::vector<std::shared_ptr<ImportProgress>> running;

    ImportProgressWorld() { world.window().resize(900, 700); }

    ~ImportProgressWorld()
    {
        for (const auto& record : running)
            sharedProgressManager()->remove(record);
    }

    // A folder of one font linked as a location, its import over.
    Tag location(const std::string& name)
    {
        const fs::path folder = testing::scratchFolder("import-progress") / name;
        testing::copyFont("GlyphoraTestWide-Regular.ttf", folder);
        const StorageManager::DirectoryOutcome import =
            world.coordinator->storageManager()->importDirectory(folder, DirectoryOptions{});
        EXPECT_TRUE(testing::processEventsUntil([&] { return import.job.isSettled(); })) << name;
        const Tag tag = Tag::fromDirectoryPath(folder.string());
        EXPECT_TRUE(testing::processEventsUntil([&] { return world.row(tag) >= 0; })) << name;
        return tag;
    }

    // An import of the tag's fonts as the storage manager registers one.
    std::shared_ptr<ImportProgress> start(const Tag& tag, bool visible)
    {
        auto record = std::make_shared<ImportProgress>();
        record->tags = {tag.id()};
        record->messages = importLoadingMessages();
        record->isVisible = visible;
        record->progression = Progression::make(100);
        sharedProgressManager()->add(record);
        running.push_back(record);
        return record;
    }

    void end(const std::shared_ptr<ImportProgress>& record)
    {
        sharedProgressManager()->remove(record);
        std::erase(running, record);
    }

    // The import message's words as the window shows them, if any.
    bool showsImportMessage() const
    {
        const auto& messages = importLoadingMessages();
        const QStringList shown = world.shownTexts();
        return std::ranges::any_of(shown, [&](const QString& text) {
            return std::ranges::find(messages, text.toStdString()) != messages.end();
        });
    }

    bool showsProgressBar() const
    {
        for (QProgressBar* bar : world.window().findChildren<QProgressBar*>())
            if (bar->isVisibleTo(&world.window()))
                return true;
        return false;
    }

    std::size_t shownCells() const
    {
        auto* grid =
            dynamic_cast<OverviewGridController*>(world.coordinator->overviewCoordinator()->overview->controller().get());
        return grid ? grid->gridController().gridView().visibleCells().size() : 0;
    }
};

TEST(ImportProgressInTheList, AVisibleImportShowsInPlaceOfTheFontsUntilItIsOver)
{
    ImportProgressWorld w;
    const Tag filling = w.location("Filling");
    const Tag other = w.location("Other");

    const auto record = w.start(filling, true);
    w.world.click(filling);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.showsImportMessage(); }));
    EXPECT_TRUE(w.showsProgressBar());
    EXPECT_EQ(w.shownCells(), 0u);
    testing::processEventsUntil([] { return false; }, 400); // the message fades in
    testing::saveShot(w.world.window(), "import-progress");

    // Another location's list is not held up by it.
    w.world.click(other);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownCells() > 0; }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return !w.showsImportMessage(); }));

    w.world.click(filling);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.showsImportMessage(); }));
    w.end(record);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownCells() > 0; }));
    // The message fades out over the fonts.
    EXPECT_TRUE(testing::processEventsUntil([&] { return !w.showsImportMessage(); }));
}

TEST(ImportProgressInTheList, AnImportKeptOutOfSightLeavesTheListAsItIs)
{
    ImportProgressWorld w;
    const Tag location = w.location("Quiet");
    w.start(location, false);
    w.world.click(location);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownCells() > 0; }));
    EXPECT_FALSE(w.showsImportMessage());
}

// An import that starts while a location shows "No Fonts" takes its place,
// and "No Fonts" comes back when it ends with nothing.
TEST(ImportProgressInTheList, AnEmptyListShowsAnImportThatStartsAndEndsWithNothing)
{
    ImportProgressWorld w;
    const fs::path folder = testing::scratchFolder("import-progress") / "Empty";
    fs::create_directories(folder);
    const StorageManager::DirectoryOutcome import =
        w.world.coordinator->storageManager()->importDirectory(folder, DirectoryOptions{});
    ASSERT_TRUE(testing::processEventsUntil([&] { return import.job.isSettled(); }));
    const Tag empty = Tag::fromDirectoryPath(folder.string());
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.world.row(empty) >= 0; }));

    auto showsNoFonts = [&] { return w.world.shownTexts().contains(QStringLiteral("No Fonts")); };
    w.world.click(empty);
    ASSERT_TRUE(testing::processEventsUntil(showsNoFonts));

    const auto record = w.start(empty, true);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.showsImportMessage(); }));
    EXPECT_FALSE(showsNoFonts());
    w.end(record);
    ASSERT_TRUE(testing::processEventsUntil(showsNoFonts));
    EXPECT_TRUE(testing::processEventsUntil([&] { return !w.showsImportMessage(); }));
}

} // namespace
} // namespace glyphora
