// The file and folder commands in the running program: the sidebar's
// refresh, reveal and export of its sources, the font menu's reveal rows and
// the File menu's export, each reaching the file manager (recorded here in
// place of the desktop's) or the disk.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "app/qt/DesktopFileCommands.h"
#include "app/qt/ImportChooser.h"
#include "sidebar/qt/SidebarController.h"
#include "ImportFixtures.h"
#include "fileops/FontDelegate.h"
#include "fileops/qt/ExportChooser.h"
#include "platform/facilities/desktop/ItemRevealing.h"
#include "qt/SaveShot.h"
#include "window/MainMenuLayout.h"
#include "window/OverviewCoordinator.h"
#include "lists/qt/GridController.h"
#include "window/qt/MainMenu.h"
#include "window/qt/OverviewGridController.h"
#include "base/dispatch/DispatchQueue.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <stdexcept>
#include <memory>
#include <set>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

// What the program asked the file manager to show, one request per entry.
class RecordedFileManager final : public ItemRevealing {
public:
    bool showItems(const std::vector<fs::path>& items) override
    {
        requests.push_back(items);
        return true;
    }
    std::vector<std::vector<fs::path>> requests;
};

std::set<std::string> fileNamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The program over a temporary library with its imports and exports joined
// to the views, and its file manager recorded.
struct FileCommandsWorld {
    std::shared_ptr<RecordedFileManager> fileManager = std::make_shared<RecordedFileManager>();
    // The revealer goes in before the program starts, as the program's own does.
    AppLibraryWorld world{testing::TemporaryLibrary::defaultFonts(), nullptr,
                          [this] { world.factory->setItemRevealer(fileManager); }};

    SidebarAppBridge& bridge() const { return *world.factory->sidebarBridge(); }

    // A folder with one font, imported as a location and shown in the sidebar.
    Tag importLocation(const std::string& name)
    {
        const fs::path folder = testing::scratchFolder("location") / name;
        testing::copyFont("GlyphoraTestWide-Regular.ttf", folder);
        world.coordinator->importDirectory(folder, DirectoryOptions{});
        const Tag location = Tag::fromDirectoryPath(folder.string());
        EXPECT_TRUE(testing::processEventsUntil([&] { return world.row(location) >= 0; }));
        locationFolder = folder;
        return location;
    }
    fs::path locationFolder;

    // The export's folder panel on the main window, answered with `folder`.
    void chooseExportFolder(const fs::path& folder)
    {
        QFileDialog* panel = nullptr;
        ASSERT_TRUE(testing::processEventsUntil([&] {
            panel = world.window().findChild<QFileDialog*>();
            return panel != nullptr;
        }));
        EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
        emit panel->fileSelected(QString::fromStdString(folder.string()));
        panel->close();
    }
};

TEST(FileCommandsInTheProgram, TheSidebarRevealsAndRefreshesALocation)
{
    FileCommandsWorld files;
    const Tag location = files.importLocation("Revealed");

    files.bridge().revealDirectory(location);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !files.fileManager->requests.empty(); }));
    EXPECT_EQ(files.fileManager->requests.front(), std::vector<fs::path>{files.locationFolder});

    bool settled = false;
    files.bridge().refresh(location, [&] { settled = true; });
    EXPECT_TRUE(testing::processEventsUntil([&] { return settled; }));
}

TEST(FileCommandsInTheProgram, TheSidebarExportsATagsFontsAndShowsTheCopies)
{
    FileCommandsWorld files;
    const fs::path destination = testing::scratchFolder("exported");

    files.bridge().exportFonts(Tag::manual());
    files.chooseExportFolder(destination);

    ASSERT_TRUE(testing::processEventsUntil([&] { return !files.fileManager->requests.empty(); }));
    const std::set<std::string> expected = fileNamesIn(files.world.library.fontFolder());
    EXPECT_EQ(fileNamesIn(destination), expected);
    // One request shows every exported file, each inside the chosen folder.
    ASSERT_EQ(files.fileManager->requests.size(), 1u);
    std::set<std::string> shown;
    for (const fs::path& file : files.fileManager->requests.front()) {
        EXPECT_EQ(file.parent_path(), destination);
        shown.insert(file.filename().string());
    }
    EXPECT_EQ(shown, expected);
}

TEST(FileCommandsInTheProgram, ATagsFontsAreReadOffTheMainThreadBeforeTheFolderPanelOpens)
{
    FileCommandsWorld files;
    struct Seen {
        std::atomic<int> reads{0};
        std::atomic<bool> readOnMain{false};
    };
    auto seen = std::make_shared<Seen>();
    const auto reader = [seen](const Tag& tag) {
        seen->readOnMain = DispatchQueue::main().isCurrent();
        ++seen->reads;
        return DesktopFileCommands::storedFonts(tag);
    };
    std::vector<std::string> prompts;
    std::function<void(fs::path)> chosen;
    bool panelOnMain = false;
    std::vector<fs::path> revealed;
    ExportAction::Desktop desktop;
    desktop.chooseDestination = [&](const std::string& prompt, std::function<void(fs::path)> answer) {
        panelOnMain = DispatchQueue::main().isCurrent();
        prompts.push_back(prompt);
        chosen = std::move(answer);
    };
    desktop.reveal = [&](const std::vector<fs::path>& files) { revealed = files; };
    DesktopFileCommands commands(files.world.coordinator, nullptr, [desktop] { return desktop; }, reader,
                                 DispatchQueue(dispatchLabel("test.tagexport")));

    commands.exportFonts(Tag::manual());
    // Nothing is read on the calling (main) thread.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !prompts.empty(); }));
    EXPECT_EQ(seen->reads.load(), 1);
    EXPECT_FALSE(seen->readOnMain.load());
    EXPECT_TRUE(panelOnMain);

    const fs::path destination = testing::scratchFolder("read-off-main");
    chosen(destination);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !revealed.empty(); }));
    EXPECT_EQ(fileNamesIn(destination), fileNamesIn(files.world.library.fontFolder()));
}

TEST(FileCommandsInTheProgram, AFailedReadOfATagsFontsOpensNoPanel)
{
    FileCommandsWorld files;
    std::atomic<bool> read{false};
    bool panel = false;
    ExportAction::Desktop desktop;
    desktop.chooseDestination = [&](const std::string&, std::function<void(fs::path)>) { panel = true; };
    const DispatchQueue queue(dispatchLabel("test.tagexport.failing"));
    DesktopFileCommands commands(
        files.world.coordinator, nullptr, [desktop] { return desktop; },
        [&read](const Tag&) -> std::vector<ManagedFont> {
            read = true;
            throw std::runtime_error("store unavailable");
        },
        queue);
    commands.exportFonts(Tag::manual());
    ASSERT_TRUE(testing::processEventsUntil([&] { return read.load(); }));
    // Whatever the failed job might still send has passed once the queue and
    // the main queue are drained.
    queue.sync([] {});
    testing::processEventsUntil([] { return false; }, 50);
    EXPECT_FALSE(panel);
}

TEST(FileCommandsInTheProgram, TheFontMenusRevealRowShowsTheFontsFile)
{
    FileCommandsWorld files;
    std::shared_ptr<FontDelegate> delegate = files.world.coordinator->overviewCoordinator()->overview->fontDelegate();
    ASSERT_TRUE(delegate);
    const std::vector<ManagedFont> fonts = files.world.library.fonts();
    ASSERT_FALSE(fonts.empty());

    const MenuEntries rows = delegate->menus().pathnameItems({fonts.front()});
    const auto reveal = std::find_if(rows.begin(), rows.end(),
                                     [](const MenuEntry& row) { return row.action == FontCommand::reveal; });
    ASSERT_NE(reveal, rows.end());
    ASSERT_TRUE(delegate->perform(reveal->action, reveal->payload));

    ASSERT_EQ(files.fileManager->requests.size(), 1u);
    ASSERT_EQ(files.fileManager->requests.front().size(), 1u);
    const fs::path shown = files.fileManager->requests.front().front();
    EXPECT_EQ(shown.parent_path(), files.world.library.fontFolder());
    EXPECT_TRUE(fs::exists(shown));
}

// The program's own revealer on a desktop where nothing can show a folder:
// no file manager on a session bus, no xdg-open, and a Qt platform plugin
// that opens no documents (offscreen). The font menu's reveal row says so,
// naming the folder, instead of doing nothing.
TEST(FileCommandsInTheProgram, ARevealNothingCanShowIsReported)
{
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const fs::path empty = testing::makeTempDir("no-xdg-open");
    AppLibraryWorld world;
    testing::WindowJanitor janitor(world.window(), testing::WindowJanitor::Answer::firstButton);
    std::shared_ptr<FontDelegate> delegate = world.coordinator->overviewCoordinator()->overview->fontDelegate();
    ASSERT_TRUE(delegate);
    const MenuEntries rows = delegate->menus().pathnameItems({world.library.fonts().front()});
    const auto reveal = std::find_if(rows.begin(), rows.end(),
                                     [](const MenuEntry& row) { return row.action == FontCommand::reveal; });
    ASSERT_NE(reveal, rows.end());

    // The janitor takes file links in place of the desktop: here the desktop has them.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    setenv("PATH", empty.c_str(), 1);
    const QStringList before = janitor.seen();
    ASSERT_TRUE(delegate->perform(reveal->action, reveal->payload));
    const bool told = testing::processEventsUntil([&] { return world.log.count("Could not show folder") >= 1; });
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(told) << [&] {
        std::string found;
        for (const std::string& line : world.log.lines())
            if (line.find("older") != std::string::npos || line.find("eveal") != std::string::npos ||
                line.find("arn") != std::string::npos)
                found += line + "\n";
        return found;
    }();
    EXPECT_TRUE(testing::processEventsUntil([&] { return janitor.seen().size() > before.size(); }))
        << "an alert shows";
    EXPECT_TRUE(janitor.closeAll());
}

TEST(FileCommandsInTheProgram, TheFileMenuExportsTheOverviewsSelectedFonts)
{
    FileCommandsWorld files;
    QAction* slot = files.world.factory->mainWindow()->menu().itemWithTag(MenuTags::fileMenu, MenuTags::exportMenu);
    ASSERT_TRUE(slot && slot->menu());
    QMenu& menu = *slot->menu();
    QAction* exportItem = menu.findChild<QAction*>(QString::fromUtf8(ExportChooser::exportItemName));
    ASSERT_TRUE(exportItem);

    // Nothing selected: the item tells so and is off.
    files.world.factory->exportChooser()->menuNeedsUpdate(menu);
    EXPECT_EQ(exportItem->text(), ExportChooser::exportTitle(std::nullopt));
    EXPECT_FALSE(exportItem->isEnabled());

    auto* grid = dynamic_cast<OverviewGridController*>(
        files.world.coordinator->overviewCoordinator()->overview->controller().get());
    ASSERT_TRUE(grid);
    GridSelection& selection = grid->gridController().selection();
    ASSERT_TRUE(testing::processEventsUntil([&] { return selection.container && selection.container->count() > 0; }));
    selection.selectAll();
    const std::size_t selected = grid->selectedFonts().size();
    ASSERT_GT(selected, 0u);
    files.world.factory->exportChooser()->menuNeedsUpdate(menu);
    EXPECT_EQ(exportItem->text(), ExportChooser::exportTitle(selected));
    EXPECT_TRUE(exportItem->isEnabled());
    testing::saveShot(files.world.window(), QStringLiteral("file-export-menu"));

    const fs::path destination = testing::scratchFolder("menu-export");
    exportItem->trigger();
    files.chooseExportFolder(destination);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !files.fileManager->requests.empty(); }));
    EXPECT_EQ(fileNamesIn(destination), fileNamesIn(files.world.library.fontFolder()));
}

TEST(FileCommandsInTheProgram, TheSidebarsImportSubmenuOffersTheImportSources)
{
    FileCommandsWorld files;
    QMenu* menu = files.world.factory->sidebarPane()->controller().contextMenu(-1, {});
    ASSERT_TRUE(menu);
    QMenu* import = nullptr;
    for (QAction* item : menu->actions())
        if (item->menu() && item->text() == QStringLiteral("Import"))
            import = item->menu();
    ASSERT_TRUE(import);

    std::unique_ptr<QMenu> expected(files.world.factory->importChooser()->makeMenu(false, false));
    ASSERT_FALSE(expected->actions().isEmpty());
    ASSERT_EQ(import->actions().size(), expected->actions().size());
    for (qsizetype index = 0; index < expected->actions().size(); ++index)
        EXPECT_EQ(import->actions()[index]->text(), expected->actions()[index]->text()) << index;
    delete menu;
}

} // namespace
} // namespace glyphora
