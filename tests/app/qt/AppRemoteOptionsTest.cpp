// The remote location's "Sync Options" in the running program's sidebar: the
// context menu of a location whose marker holds a catalogue remote ends with
// the submenu, its check marks read from the marker; choosing a row asks
// first, "Cancel" leaves the marker as it was, "Continue" rewrites the one
// option and syncs the location again. An ordinary location has no such item.
// The catalogue location whose sync failed says why in place of its fonts.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "qt/SaveShot.h"
#include "qt/ScriptedDialogs.h"
#include "../../remote/ZipFixture.h"
#include "locations/DirMeta.h"
#include "locations/DirMetaManager.h"
#include "locations/GoogleSourceState.h"
#include "locations/StorageManager.h"
#include "remote/RemoteConfigurator.h"
#include "remote/RemoteManager.h"
#include "foundation/Preferences.h"
#include "sidebar/qt/SidebarController.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using Format = GoogleSourceState::ItemFormat;

// The program with its imports joined to the sidebar, and two locations:
// an ordinary folder and a folder whose marker holds a catalogue remote.
struct RemoteOptionsWorld {
    AppLibraryWorld world;
    std::map<std::string, fs::path> folders;

    RemoteOptionsWorld()
    {
        world.window().resize(880, 900);
    }

    // A folder imported as a location; with a state, its marker then holds a
    // catalogue remote, as the remote's set-up leaves it.
    Tag importLocation(const std::string& name, const std::optional<GoogleSourceState>& remoteState,
                       bool withFont = true)
    {
        const fs::path folder = testing::scratchFolder("remote-options") / name;
        if (withFont)
            testing::copyFont("GlyphoraTestWide-Regular.ttf", folder);
        else
            fs::create_directories(folder);
        // The import runs to its end first: a sync asked while it runs is
        // answered "Refresh in progress", as it would be for the user.
        const StorageManager::DirectoryOutcome import =
            world.coordinator->storageManager()->importDirectory(folder, DirectoryOptions{});
        EXPECT_TRUE(testing::processEventsUntil([&] { return import.job.isSettled(); })) << name;
        EXPECT_TRUE(import.job.isFulfilled()) << name;
        const Tag location = Tag::fromDirectoryPath(folder.string());
        EXPECT_TRUE(testing::processEventsUntil([&] { return world.row(location) >= 0; })) << name;
        if (remoteState) {
            DirMeta marker;
            // Synced just now, so that no scheduled sync starts during the test.
            marker.remote = Remote{Remote::RemoteType::Google, std::chrono::system_clock::now(),
                                   std::make_shared<const GoogleSourceState>(*remoteState)};
            DirMetaManager().write(marker, folder);
        }
        folders[location.id()] = folder;
        return location;
    }

    // Right-clicks the location's row as the user does.
    QMenu* rightClick(const Tag& location)
    {
        SidebarOutlineView& outline = world.outline();
        const int row = world.row(location);
        EXPECT_GE(row, 0) << location.id();
        outline.scrollTo(outline.indexForRow(row));
        const QPoint point(40, outline.cellRect(outline.indexForRow(row)).center().y());
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, outline.viewport()->mapToGlobal(point));
        QApplication::sendEvent(outline.viewport(), &event);
        return outline.openContextMenu();
    }

    static QMenu* syncOptions(const QMenu& menu)
    {
        for (QAction* action : menu.actions())
            if (action->menu() && action->text() == "Sync Options")
                return action->menu();
        return nullptr;
    }

    static QAction* row(const QMenu& options, const QString& title)
    {
        for (QAction* action : options.actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }

    // The rows of the submenu with their check marks.
    static std::vector<std::pair<QString, bool>> marks(const QMenu& options)
    {
        std::vector<std::pair<QString, bool>> shown;
        for (QAction* action : options.actions())
            if (!action->isSeparator())
                shown.emplace_back(action->text(), action->isChecked());
        return shown;
    }

    // Right-clicks the location and chooses the submenu's row; the dialogs
    // answer the confirmation (and what follows it).
    void choose(const Tag& location, const QString& title, testing::ScriptedDialogs& dialogs)
    {
        QMenu* menu = rightClick(location);
        ASSERT_TRUE(menu);
        QMenu* options = syncOptions(*menu);
        ASSERT_TRUE(options);
        QAction* chosen = row(*options, title);
        ASSERT_TRUE(chosen) << title.toStdString();
        chosen->trigger();
        menu->close();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !dialogs.seen().empty(); }));
        EXPECT_TRUE(dialogs.seen().front().text.startsWith("Are you sure you want to change the sync options?"))
            << dialogs.seen().front().text.toStdString();
    }
};

GoogleSourceState storedState()
{
    GoogleSourceState state;
    state.preferredFormat = Format::variable;
    state.includeForeign = false;
    state.items["Alpha Sans"] = {Date(std::chrono::seconds(1'700'000'000)), "v3", Format::variable};
    return state;
}

TEST(RemoteOptionsInTheSidebar, OnlyARemoteLocationsContextMenuEndsWithItsSyncOptions)
{
    RemoteOptionsWorld remote;
    const Tag plain = remote.importLocation("Plain", std::nullopt);
    const Tag google = remote.importLocation("Catalogue", storedState());

    QMenu* plainMenu = remote.rightClick(plain);
    ASSERT_TRUE(plainMenu);
    EXPECT_FALSE(RemoteOptionsWorld::syncOptions(*plainMenu));
    plainMenu->close();

    QMenu* menu = remote.rightClick(google);
    ASSERT_TRUE(menu);
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 2);
    // Set apart from the location's own commands, at the end.
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    ASSERT_TRUE(actions.back()->menu());
    EXPECT_EQ(actions.back()->text(), "Sync Options");
    QMenu* options = actions.back()->menu();
    EXPECT_EQ(RemoteOptionsWorld::marks(*options), (std::vector<std::pair<QString, bool>>{
                                                       {"Prefer Static Fonts", false},
                                                       {"Prefer Variable Fonts", true},
                                                       {"Download All", false},
                                                       {"Additional Language Fonts", false}}));
    menu->resize(menu->sizeHint());
    testing::saveShot(*menu, "sidebar-remote-location-menu");
    options->resize(options->sizeHint());
    testing::saveShot(*options, "sidebar-remote-sync-options");
    menu->close();
}

TEST(RemoteOptionsInTheSidebar, ChoosingARowAsksFirstThenRewritesTheMarkerAndSyncsAgain)
{
    RemoteOptionsWorld remote;
    const Tag google = remote.importLocation("Catalogue", storedState());
    const fs::path folder = remote.folders.at(google.id());
    const fs::path marker = DirMetaManager().url(folder);
    ASSERT_TRUE(fs::exists(marker)) << marker;
    const std::string before = testing::readWholeFile(marker);

    {
        testing::ScriptedDialogs dialogs;
        dialogs.press("Cancel");
        remote.choose(google, "Download All", dialogs);
        QApplication::processEvents();
        EXPECT_EQ(dialogs.seen().size(), 1u);
    }
    EXPECT_EQ(testing::readWholeFile(marker), before);
    EXPECT_EQ(remote.world.log.count("Switching font format"), 0u);

    {
        // The sync that follows fails on the empty catalogue address and says
        // so: its alert is the sign that the location was synced again.
        testing::ScriptedDialogs dialogs;
        dialogs.press("Continue");
        dialogs.press("OK");
        remote.choose(google, "Additional Language Fonts", dialogs);
        ASSERT_TRUE(testing::processEventsUntil([&] { return dialogs.seen().size() == 2; }));
        EXPECT_TRUE(dialogs.seen()[1].text.startsWith("Could not download fonts")) << dialogs.seen()[1].text.toStdString();
    }
    EXPECT_EQ(remote.world.log.count("Toggle include foreign"), 1u);

    const DirMeta rewritten = DirMetaManager().read(folder);
    ASSERT_TRUE(rewritten.remote);
    const auto* state = dynamic_cast<const GoogleSourceState*>(rewritten.remote->state.get());
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->includeForeign);
    EXPECT_EQ(state->preferredFormat, Format::variable);
    EXPECT_EQ(state->items, storedState().items);

    // The menu is built afresh from the marker.
    QMenu* menu = remote.rightClick(google);
    ASSERT_TRUE(menu);
    QMenu* options = RemoteOptionsWorld::syncOptions(*menu);
    ASSERT_TRUE(options);
    EXPECT_TRUE(RemoteOptionsWorld::row(*options, "Additional Language Fonts")->isChecked());
    menu->close();
}

bool showsText(AppLibraryWorld& world, const QString& text)
{
    const QStringList shown = world.shownTexts();
    return std::any_of(shown.begin(), shown.end(), [&](const QString& one) { return one.contains(text); });
}

// The catalogue location set up as the user's "Add Google Fonts" leaves it,
// in a build without the catalogue's address: its first sync fails, and its
// empty list says so where the fonts would be, naming the setting to fill
// in, instead of a bare "No Fonts". The scheduled sync that fails again
// keeps the message; an ordinary empty folder keeps saying only that.
TEST(RemoteOptionsInTheSidebar, AnEmptyRemoteLocationTellsWhyItsSyncFailed)
{
    Preferences::shared().set(std::string(), Preferences::remoteCatalogueURL());
    RemoteOptionsWorld remote;
    AppLibraryWorld& world = remote.world;
    const Tag plain = remote.importLocation("Empty Folder", std::nullopt, false);

    const fs::path folder = RemoteManager::createRemoteStorageDirectory();
    const StorageManager::RemoteImport imported = world.coordinator->storageManager()->importRemote(
        RemoteConfigurator::syncRemote(Format::variable, false, folder), folder);
    ASSERT_TRUE(testing::processEventsUntil([&] { return imported.sync.isSettled(); }));
    EXPECT_FALSE(imported.sync.isFulfilled());
    const Tag google = Tag::fromDirectoryPath(Remote::rawValue(Remote::RemoteType::Google));
    EXPECT_EQ(imported.tag, google.id());
    EXPECT_EQ(imported.tag, RemoteManager::remoteTagId());
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.row(google) >= 0; }));

    world.click(google);
    ASSERT_TRUE(testing::processEventsUntil([&] { return showsText(world, "Could not download fonts"); }))
        << world.shownTexts().join(" | ").toStdString();
    EXPECT_TRUE(showsText(world, QString::fromStdString(Preferences::remoteCatalogueURL().name)))
        << world.shownTexts().join(" | ").toStdString();
    EXPECT_FALSE(showsText(world, "No Fonts"));
    // The message fades in; the picture is taken once it has.
    testing::processEventsUntil([] { return false; }, 400);
    testing::saveShot(world.window(), "remote-sync-failed");

    // Last synced two days ago: the schedule finds it due and fails again,
    // with no alert over the window.
    DirMeta marker = DirMetaManager().read(folder);
    ASSERT_TRUE(marker.remote);
    marker.remote->lastSync = std::chrono::system_clock::now() - std::chrono::hours(48);
    DirMetaManager().write(marker, folder);
    testing::ScriptedDialogs noAlerts;
    world.coordinator->storageManager()->syncRemotes();
    QApplication::processEvents();
    EXPECT_TRUE(testing::processEventsUntil([&] { return showsText(world, "Could not download fonts"); }));
    EXPECT_TRUE(noAlerts.seen().empty());

    world.click(plain);
    ASSERT_TRUE(testing::processEventsUntil([&] { return showsText(world, "No Fonts"); }))
        << world.shownTexts().join(" | ").toStdString();
    EXPECT_FALSE(showsText(world, "Could not download fonts"));
    world.click(google);
    EXPECT_TRUE(testing::processEventsUntil([&] { return showsText(world, "Could not download fonts"); }));
}

} // namespace
} // namespace glyphora
