// The program serves the font request socket, and Settings… opens the
// settings window whose Activation pane's switches reach the activation manager.

#include "AppLibraryWorld.h"

#include "FontRequestClient.h"
#include "TestEnvironment.h"
#include "app/CoordinatorFactory.h"
#include "integration/StoreFontFinder.h"
#include "integration/qt/ActivationSettingsPane.h"
#include "qt/SaveShot.h"
#include "settings/qt/GeneralSettingsController.h"
#include "settings/qt/PreferencesWindowController.h"
#include "window/MenuCommand.h"
#include "window/qt/MainMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QToolBar>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>

using namespace glyphora;

TEST(AppActivation, SettingsTurnOtherAppsOnAndTheSocketAnswersPings)
{
    AppLibraryWorld world;
    PreferencesWindowController::setAnimationDuration(0);
    auto& shell = *world.factory->mainWindow();
    ASSERT_TRUE(shell.handlesCommand(MenuCommand::showPreferences));
    // The application menu's item opens the window on its General pane.
    QAction* item = shell.menu().itemFor(MenuCommand::showPreferences);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().remove(QLatin1Char('&')).toStdString().rfind("Settings", 0), 0u);
    item->trigger();
    PreferencesWindowController* settings = world.factory->settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_NE(dynamic_cast<GeneralSettingsController*>(settings->currentController()), nullptr);
    settings->tabManager().changeTab(settings->tabManager().action(PreferenceTabManager::activationId));
    auto* pane = settings->findChild<ActivationSettingsPane*>();
    ASSERT_NE(pane, nullptr);
    // The window fits the pane: it shows whole.
    EXPECT_EQ(settings->targetGeometry().height(),
              settings->tabManager().toolbar()->height() + settings->currentController()->sizeHint().height());
    EXPECT_GE(settings->currentController()->height(), pane->minimumHeight());
    glyphora::testing::saveShot(*settings, "app-activation-settings");
    // Programs served by helpers that are not installed here are not offered.
    for (const ClientApp app : {ClientApp::Illustrator, ClientApp::InCopy, ClientApp::InDesign, ClientApp::QuarkXPress})
        EXPECT_EQ(pane->appSwitch(app), nullptr) << rawValue(app);

    pane->appSwitch(ClientApp::System)->click();
    EXPECT_EQ(Preferences::shared().stringArray(Preferences::autoActivation()), Preferences::StringArray{"System"});
    EXPECT_TRUE(world.coordinator->autoActivator()->running().contains(ClientApp::System));
    EXPECT_TRUE(pane->appSwitch(ClientApp::System)->isChecked());

    const auto socket = FontRequestServer::defaultSocketPath();
    EXPECT_EQ(glyphora::testing::askFontRequests(socket, "{\"op\":\"ping\"}\n"), "{\"result\":\"pong\"}\n");
    // The program's own requests get no paths.
    EXPECT_EQ(glyphora::testing::askFontRequests(socket, "{\"op\":\"request\",\"family\":\"GlyphoraTest\"}\n"),
              "{\"paths\":[]}\n");

    pane->appSwitch(ClientApp::System)->click();
    EXPECT_TRUE(Preferences::shared().stringArray(Preferences::autoActivation()).empty());
    EXPECT_TRUE(world.coordinator->autoActivator()->running().empty());
    settings->close();
}

TEST(AppActivation, ANameRequestFindsTheLibraryFontsFile)
{
    AppLibraryWorld world({"GlyphoraTestCFF-Regular.otf"});
    const auto fonts = world.library.storage()->fontRepo()->allFonts()->objects();
    ASSERT_EQ(fonts.size(), 1u);
    const std::string name = fonts.front().name;

    // Another program of the user asks, on a socket of its own.
    FontRequestServer::Options options;
    options.socketPath = glyphora::testing::makeTempDir("runtime") / "glyphora" / "requests.sock";
    options.credentials = [](int) { return PeerCredentials{::getppid(), ::geteuid()}; };
    auto service = std::make_shared<FontRequestService>(nullptr, options);
    ASSERT_TRUE(service->open());
    auto activator = std::make_shared<SystemAutoActivator>(
        service, storeFontFinder(), activationFilesToRegister(world.coordinator->activator()), storeHold());
    activator->start(RunningApp{}, nullptr);

    std::string lowered = name;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto answer = glyphora::testing::askFontRequests(
        options.socketPath, "{\"op\":\"request\",\"name\":\" " + lowered + "\\n\"}\n");
    const auto expected = (world.library.fontFolder() / "GlyphoraTestCFF-Regular.otf").string();
    EXPECT_EQ(answer, "{\"paths\":[\"" + expected + "\"]}\n");
    activator->stop();
    EXPECT_EQ(glyphora::testing::askFontRequests(options.socketPath, "{\"op\":\"request\",\"name\":\"" + name + "\"}\n"),
              "{\"paths\":[]}\n");
}
