// Opening and closing the sidebar's rows in the assembled program, with the
// mouse on their disclosure triangles: an Alt-click opens a location with
// every folder below it and lists the folders under the deepest rows it
// opened, so that those show they open in turn; a click closes a row, and
// the program remembers which rows the user opened and closed (with Alt, the
// folders below too). The View menu's Source list is the sidebar's; a menu
// without its slot is logged.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "foundation/Preferences.h"
#include "library/TagTree.h"
#include "locations/StorageManager.h"
#include "window/MainMenuLayout.h"
#include "window/qt/MainMenu.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Links the folder, with a font and the folders a/b/c/d/e inside it, one
// below the other, as a location of the program; its tag.
Tag importNested(AppLibraryWorld& world, const fs::path& folder)
{
    testing::copyFont("GlyphoraTestWide-Regular.ttf", folder);
    fs::create_directories(folder / "a" / "b" / "c" / "d" / "e");
    EXPECT_TRUE(testing::processEventsUntil([&] { return world.log.count("Synchronizing done") >= 1; }, 20000));
    const StorageManager::DirectoryOutcome import =
        world.coordinator->storageManager()->importDirectory(folder, DirectoryOptions::defaultOptions);
    EXPECT_TRUE(testing::processEventsUntil([&] { return import.job.isSettled(); }));
    const Tag location = Tag::fromDirectoryPath(folder.string());
    EXPECT_TRUE(testing::processEventsUntil([&] { return world.row(location) >= 0; }));
    return location;
}

QModelIndex indexOf(AppLibraryWorld& world, const Tag& tag)
{
    const int row = world.row(tag);
    return row < 0 ? QModelIndex() : world.outline().indexForRow(row);
}

void clickTriangle(AppLibraryWorld& world, const Tag& tag, Qt::KeyboardModifiers modifiers)
{
    const QRect triangle = world.outline().disclosureRect(indexOf(world, tag));
    ASSERT_TRUE(triangle.isValid()) << tag.name();
    QTest::mouseClick(world.outline().viewport(), Qt::LeftButton, modifiers, triangle.center());
}

bool contains(const Names& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TEST(AppSidebarExpansion, AnAltClickOpensALocationWithItsFoldersAndTheDeepestShowTheyOpenToo)
{
    AppLibraryWorld world;
    const fs::path folder = fs::canonical(testing::makeTempDir("nested-location")) / "Fonts";
    const Tag location = importNested(world, folder);
    ASSERT_FALSE(world.outline().isExpanded(indexOf(world, location)));
    const auto subdir = [&](const std::string& path) { return Tag::subdir(folder.string(), path); };

    clickTriangle(world, location, Qt::AltModifier);

    // Four levels of folders open at once, each on its row.
    for (const char* path : {"a", "a/b", "a/b/c", "a/b/c/d"}) {
        SCOPED_TRACE(path);
        EXPECT_GE(world.row(subdir(path)), 0);
    }
    for (const char* path : {"a", "a/b", "a/b/c"})
        EXPECT_TRUE(world.outline().isExpanded(indexOf(world, subdir(path)))) << path;
    // The deepest row opened has a folder inside: it shows its triangle,
    // closed, and opens onto it.
    const QModelIndex deepest = indexOf(world, subdir("a/b/c/d"));
    ASSERT_TRUE(deepest.isValid());
    EXPECT_EQ(world.outline().model()->rowCount(deepest), 1);
    EXPECT_FALSE(world.outline().isExpanded(deepest));
    EXPECT_TRUE(world.outline().disclosureRect(deepest).isValid());
    // What was opened is remembered, the folders below the location too.
    const Names open = Preferences::shared().stringArray(Preferences::expandedLocations());
    for (const Tag& tag : {location, subdir("a"), subdir("a/b"), subdir("a/b/c")})
        EXPECT_TRUE(contains(open, tag.name())) << tag.name();
    EXPECT_FALSE(contains(open, subdir("a/b/c/d").name()));

    clickTriangle(world, subdir("a/b/c/d"), Qt::NoModifier);
    EXPECT_GE(world.row(subdir("a/b/c/d/e")), 0);
    EXPECT_TRUE(contains(Preferences::shared().stringArray(Preferences::expandedLocations()), subdir("a/b/c/d").name()));
}

TEST(AppSidebarExpansion, ClosingARowIsRememberedAndWithAltTheFoldersBelowItToo)
{
    AppLibraryWorld world;
    const fs::path folder = fs::canonical(testing::makeTempDir("closing-location")) / "Fonts";
    const Tag location = importNested(world, folder);
    const auto subdir = [&](const std::string& path) { return Tag::subdir(folder.string(), path); };
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        // The names still remembered open after the location closes.
        std::vector<Tag> stillOpen;
    };
    const Case cases[] = {
        {"a click closes the location alone", Qt::NoModifier, {subdir("a"), subdir("a/b")}},
        {"an Alt-click closes the folders below it too", Qt::AltModifier, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!world.outline().isExpanded(indexOf(world, location)))
            clickTriangle(world, location, Qt::NoModifier);
        for (const char* path : {"a", "a/b"})
            if (!world.outline().isExpanded(indexOf(world, subdir(path))))
                clickTriangle(world, subdir(path), Qt::NoModifier);
        ASSERT_GE(world.row(subdir("a/b/c")), 0);
        const Names before = Preferences::shared().stringArray(Preferences::expandedLocations());
        ASSERT_TRUE(contains(before, location.name()));
        ASSERT_TRUE(contains(before, subdir("a/b").name()));

        clickTriangle(world, location, c.modifiers);

        EXPECT_FALSE(world.outline().isExpanded(indexOf(world, location)));
        EXPECT_LT(world.row(subdir("a")), 0);
        const Names after = Preferences::shared().stringArray(Preferences::expandedLocations());
        EXPECT_FALSE(contains(after, location.name()));
        for (const Tag& tag : {subdir("a"), subdir("a/b")}) {
            const bool kept = std::find(c.stillOpen.begin(), c.stillOpen.end(), tag) != c.stillOpen.end();
            EXPECT_EQ(contains(after, tag.name()), kept) << tag.name();
        }
    }
}

TEST(AppSidebarExpansion, TheSourceMenuIsTheSidebarsAndAMenuWithoutItsSlotIsLogged)
{
    struct Case {
        const char* name;
        bool removeSlot;
        std::size_t logged;
    };
    for (const Case c : {Case{"the View menu's Source slot", false, 0}, Case{"no Source slot", true, 1}}) {
        SCOPED_TRACE(c.name);
        // The main window's menus are made before the sidebar, which looks for its slot.
        AppLibraryWorld world(testing::TemporaryLibrary::defaultFonts(), nullptr, [&world, c] {
            if (!c.removeSlot)
                return;
            world.factory->makeMainWindow();
            MainMenu& menu = world.factory->mainWindow()->menu();
            QAction* source = menu.itemWithTag(MenuTags::viewMenu, MenuTags::viewSource);
            ASSERT_TRUE(source);
            // Out of the menu; its owner, the window, still deletes it.
            menu.menuWithTag(MenuTags::viewMenu)->removeAction(source);
        });
        EXPECT_EQ(world.log.count("Could not init source menu"), c.logged);
        // The sidebar is there either way.
        EXPECT_GE(world.row(Tag::all()), 0);
        QAction* source = world.factory->mainWindow()->menu().itemWithTag(MenuTags::viewMenu, MenuTags::viewSource);
        EXPECT_EQ(source != nullptr, !c.removeSlot);
        if (source) {
            // The slot lists the sidebar's sources as the menu opens.
            EXPECT_TRUE(source->isEnabled());
            ASSERT_TRUE(source->menu());
            emit source->menu()->aboutToShow();
            EXPECT_FALSE(source->menu()->actions().isEmpty());
        }
    }
}

} // namespace glyphora
