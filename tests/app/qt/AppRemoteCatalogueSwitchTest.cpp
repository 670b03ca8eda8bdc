// The Google Fonts switch of Settings › Library in the running program,
// against a catalogue served over HTTPS on loopback: the catalogue address is
// the user's setting, the server's authority is trusted beside the system's
// (peers are still verified), and turning the switch on syncs the catalogue's
// family into a new source of the sidebar and the fonts list; turning it off,
// once confirmed, takes both away again and leaves the library's own fonts.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "LoopbackHttpsServer.h"
#include "ScratchPreferences.h"
#include "SweepStates.h"
#include "TestEnvironment.h"
#include "library/Container.h"
#include "lists/qt/GridController.h"
#include "platform/facilities/net/HttpTask.h"
#include "qt/SaveShot.h"
#include "qt/ScriptedDialogs.h"
#include "remote/RemoteDownloader.h"
#include "catalogue/qt/SyncOptionsDialog.h"
#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"
#include "lists/Overview.h"
#include "window/qt/MainMenu.h"
#include "window/qt/OverviewGridController.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <set>

namespace glyphora {
namespace {

const QString catalogueSwitch = QStringLiteral("Google Fonts");

PreferencesWindowController* shownSettingsWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<PreferencesWindowController*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The Library pane's Google Fonts check box, in the settings window opened
// from the menu; null when there is none.
QCheckBox* catalogueBox(AppLibraryWorld& world)
{
    QAction* item = world.factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences);
    if (!item)
        return nullptr;
    item->trigger();
    PreferencesWindowController* window = nullptr;
    if (!testing::processEventsUntil([&] { return (window = shownSettingsWindow()) != nullptr; }, 5000))
        return nullptr;
    window->show(PreferenceTabManager::importId);
    for (QCheckBox* box : window->currentController()->findChildren<QCheckBox*>())
        if (box->text() == catalogueSwitch)
            return box;
    return nullptr;
}

SyncOptionsDialog* shownSyncOptions()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<SyncOptionsDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The fonts the overview's list shows now, by PostScript name.
std::set<std::string> listedNames(AppLibraryWorld& world)
{
    std::set<std::string> names;
    auto* overview =
        dynamic_cast<OverviewGridController*>(world.coordinator->overviewCoordinator()->overview->controller().get());
    if (!overview || !overview->gridController().container())
        return names;
    const auto& shown = overview->gridController().container();
    for (std::size_t index = 0; index < shown->count(); ++index)
        for (const ManagedFont& font : shown->managedList(index))
            names.insert(font.name);
    return names;
}

// The catalogue of one family whose one file is a fixture font, both served
// by the loopback server.
void serveCatalogue(testing::LoopbackHttpsServer& server)
{
    QFile font(QString::fromStdString(testing::fixture("fonts/GlyphoraTestWide-Regular.ttf").string()));
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    server.route("/files/Wide-Regular.ttf", font.readAll());
    const nlohmann::json family = {
        {"family", "Glyphora Wide"},
        {"category", "sans-serif"},
        {"lastModified", "2024-01-01"},
        {"version", "v1"},
        {"files", {{"regular", server.baseURL() + "/files/Wide-Regular.ttf"}}},
    };
    server.route("/catalogue", QByteArray::fromStdString(nlohmann::json{{"items", {family}}}.dump()));
}

TEST(AppRemoteCatalogueSwitch, TheSwitchAddsAndRemovesTheCatalogueSourceOverVerifiedHttps)
{
    testing::resetSharedPreferences();
    testing::LoopbackHttpsServer server;
    ASSERT_TRUE(server.isListening()) << server.error();
    serveCatalogue(server);
    const std::string catalogueURL = server.baseURL() + "/catalogue";

    // Until its authority is trusted, the server's certificate is refused:
    // the transfers verify their peer.
    {
        auto refused = RemoteDownloader().request(catalogueURL);
        ASSERT_TRUE(testing::processEventsUntil([&] { return refused.isSettled(); }, 30000));
        EXPECT_TRUE(refused.isRejected());
        ASSERT_FALSE(server.targets().size() > 0) << "the request went through an unverified peer";
    }
    ASSERT_EQ(net::addTrustedAuthorities(server.authorityPem()), 1u);

    AppLibraryWorld world(testing::TemporaryLibrary::defaultFonts(), nullptr, [&] {
        Overview::save(Overview::Display::grid, Preferences::shared());
        // The catalogue address as a user sets it.
        Preferences::shared().set(catalogueURL, Preferences::remoteCatalogueURL());
    });
    PreferencesWindowController::setAnimationDuration(0);
    const std::set<std::string> ownFonts = testing::nameSet(world.library.fonts());
    const Tag source = Tag::remoteTags().front();
    ASSERT_LT(world.row(source), 0);

    // On: the sync options come up; Download syncs the catalogue into the
    // default folder, which becomes a source of its own.
    QCheckBox* box = catalogueBox(world);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    SyncOptionsDialog* options = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (options = shownSyncOptions()) != nullptr; }, 5000));
    options->downloadButton()->click();
    shownSettingsWindow()->close();

    ASSERT_TRUE(testing::processEventsUntil([&] { return world.row(source) >= 0; }, 30000));
    std::set<std::string> synced;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            synced = testing::nameSet(world.library.fonts());
            return synced.size() == ownFonts.size() + 1;
        },
        60000))
        << server.targets().size() << " requests";
    std::string added;
    for (const std::string& name : synced)
        if (!ownFonts.count(name))
            added = name;
    ASSERT_FALSE(added.empty());
    // The catalogue was asked for at the user's address, and its file fetched.
    const std::vector<std::string> targets = server.targets();
    EXPECT_TRUE(std::any_of(targets.begin(), targets.end(),
                            [](const std::string& target) { return target.rfind("/catalogue?", 0) == 0; }));
    EXPECT_NE(std::find(targets.begin(), targets.end(), "/files/Wide-Regular.ttf"), targets.end());
    // The new source is shown, and its fonts list holds the family's font.
    world.click(source);
    EXPECT_TRUE(testing::processEventsUntil([&] { return world.shownTags() == std::vector<Tag>{source}; }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return listedNames(world) == std::set<std::string>{added}; }))
        << listedNames(world).size();
    testing::saveShot(world.window(), QStringLiteral("remote-catalogue-on"));

    box = catalogueBox(world);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isChecked());

    // Off, once confirmed: the source and its font leave; the library's own stay.
    {
        testing::ScriptedDialogs dialogs;
        dialogs.press(QStringLiteral("Remove"));
        dialogs.pressEscape();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        ASSERT_TRUE(testing::processEventsUntil([&] { return !dialogs.seen().empty(); }));
        EXPECT_EQ(dialogs.seen()[0].answer, QStringLiteral("Remove"));
        shownSettingsWindow()->close();
        EXPECT_TRUE(testing::processEventsUntil([&] { return world.row(source) < 0; }, 30000));
        EXPECT_TRUE(testing::processEventsUntil(
            [&] { return testing::nameSet(world.library.fonts()) == ownFonts; }, 60000));
    }
    EXPECT_EQ(listedNames(world).count(added), 0u);
    box = catalogueBox(world);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isChecked());
    shownSettingsWindow()->close();
}

} // namespace
} // namespace glyphora
