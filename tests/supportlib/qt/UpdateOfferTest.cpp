#include "foundation/Preferences.h"
#include "support/qt/SupportServices.h"
#include "support/qt/UpdateOffer.h"

#include "LoopbackHttpServer.h"
#include "qt/EventWaits.h"
#include "qt/ScriptedDialogs.h"
#include "qt/SaveShot.h"

#include <QAbstractButton>
#include <QPointer>
#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace glyphora;
using glyphora::testing::LoopbackHttpServer;

TEST(UpdateOffer, ANewerFeedItemIsOfferedWithItsReleasePageAndNoneOtherwise)
{
    LoopbackHttpServer server;
    Preferences::shared().set(server.baseURL(), Preferences::updateServerURL());
    struct Case {
        int build;
        bool offered;
    };
    for (const Case& each : std::vector<Case>{{6000, true}, {1001, false}}) {
        server.route("/appcast.xml",
                     LoopbackHttpServer::Answer(
                         200, "<rss><channel><item><link>https://example.org/releases/2.6</link><version>" +
                                  std::to_string(each.build) + "</version><shortVersionString>2.6</shortVersionString>"
                                                               "</item></channel></rss>"));
        std::vector<std::string> opened;
        std::vector<bool> badge;
        QPointer<UpdateOffer> offer;
        SparkleDelegate::Hooks hooks;
        hooks.showUpdate = [&](const AppcastItem& item, std::function<void()> finished) {
            offer = new UpdateOffer(item, [&](const std::string& url) { opened.push_back(url); });
            QObject::connect(offer, &QDialog::finished, [finished] { finished(); });
            offer->open();
        };
        hooks.setUpdatePending = [&](bool on) { badge.push_back(on); };
        SparkleDelegate delegate(hooks);
        auto http = AppcastUpdater::defaultConfiguration();
        http.allowLoopbackHttp = true;
        AppcastUpdater updater(delegate, 5000, http);
        updater.checkForUpdates();
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return updater.canCheckForUpdates(); }));
        if (!each.offered) {
            EXPECT_TRUE(offer.isNull());
            EXPECT_TRUE(badge.empty());
            continue;
        }
        ASSERT_FALSE(offer.isNull());
        EXPECT_EQ(badge, std::vector<bool>{true});
        EXPECT_TRUE(offer->informativeText().contains(QStringLiteral("2.6")));
        glyphora::testing::saveShot(*offer, QStringLiteral("update-offer"));
        ASSERT_NE(offer->releasePageButton(), nullptr);
        offer->releasePageButton()->click();
        EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/releases/2.6"});
        EXPECT_TRUE(glyphora::testing::waitUntil([&] { return badge.size() == 2; }));
        EXPECT_EQ(badge, (std::vector<bool>{true, false}));
    }
    Preferences::shared().set(std::string(), Preferences::updateServerURL());
}

TEST(UpdateOffer, AForcedCheckWithoutAnUpdateRequestsTheQuit)
{
    LoopbackHttpServer server;
    Preferences::shared().set(server.baseURL(), Preferences::updateServerURL());
    server.route("/appcast.xml", LoopbackHttpServer::Answer(200, "<rss><channel></channel></rss>"));
    int quits = 0;
    SparkleDelegate::Hooks hooks;
    hooks.terminate = [&] { ++quits; };
    hooks.mainQueue = [](std::function<void()> work) { QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection); };
    auto http = AppcastUpdater::defaultConfiguration();
    http.allowLoopbackHttp = true;
    SparkleBridge bridge(std::make_unique<SparkleDelegate>(hooks),
                         [http](SparkleDelegate& delegate) { return std::make_unique<AppcastUpdater>(delegate, 5000, http); },
                         [](std::function<void()> work) { QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection); });
    bridge.forceUpdateCheck();
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return quits == 1; }));
    EXPECT_EQ(server.targets().size(), 1u);
    Preferences::shared().set(std::string(), Preferences::updateServerURL());
}

// Check for Updates in a build without an update server says which setting
// to fill in and where, not the updater's own words.
TEST(UpdateOffer, CheckingWithoutAnUpdateServerSaysUpdatesComeFromThePackageManager)
{
    Preferences::shared().set(std::string(), Preferences::updateServerURL());
    SupportServices services({});
    glyphora::testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("OK"));
    services.checkForUpdates();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return dialogs.seen().size() == 1; }));
    const QString said = dialogs.seen()[0].text + dialogs.seen()[0].informativeText;
    EXPECT_TRUE(said.contains(QStringLiteral("package manager"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Could not check for updates"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("updateServerURL"))) << said.toStdString();
    // Nothing was asked of the network: the updater never started.
    EXPECT_FALSE(services.updates().updater().canCheckForUpdates());
}
