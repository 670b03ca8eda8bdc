// The remote location end to end on a temporary library: the set-up's
// folder is linked, its marker written, the catalogue served on loopback
// downloaded into it and the fonts imported with their catalogue style tags;
// failing families give the partly-failed alert with their number.

#include "AppTestSupport.h"
#include "ImportFixtures.h"
#include "CountingFileAccess.h"
#include "LoopbackHttpServer.h"
#include "TestEnvironment.h"
#include "../remote/RemoteTestSupport.h"
#include "../remote/ZipFixture.h"
#include "app/LocationFlows.h"
#include "app/StorageServices.h"
#include "foundation/Preferences.h"
#include "library/Tag.h"
#include "base/dispatch/MainQueue.h"
#include "remote/RemoteConfigurator.h"
#include "remote/RemoteDownloader.h"
#include "remote/RemoteManager.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace glyphora {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::LoopbackHttpServer;

struct CatalogueFamily {
    std::string name;
    std::string category;
    std::string font; // a fixture font; empty: the package is gone
};

class RemoteImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = DatabaseConfiguration::defaultConfiguration();
        root = fs::canonical(testing::makeTempDir("remote-import"));
        DatabaseConfiguration configuration;
        configuration.file = root / "library.db";
        DatabaseConfiguration::setDefaultConfiguration(configuration);
        Preferences& preferences = Preferences::shared();
        preferences.set(false, Preferences::importSystemFonts());
        preferences.set(true, Preferences::hasImportedSystemCollections());
        // Only the catalogue's own classification gives style tags here.
        preferences.set(false, Preferences::importClassificationTags());

        StorageManager::Services services = makeStorageServices();
        remotes = std::make_shared<RemoteManager>(
            RemoteManager::Settings{server.baseURL() + "/remotes/google-fonts-v2", 812, [] { return true; }},
            std::make_shared<RemoteDownloader>(testing::loopbackTestConfiguration(), root / "tmp"), DirMetaManager{},
            services.locations, nullptr);
        services.remotes = remotes;
        manager = StorageManager::make(services);
        LocationFlows::Members members;
        members.storageManager = manager;
        members.alerter = alerts;
        members.accessor = std::make_shared<testing::CountingFileAccess>();
        members.select = [this](const std::vector<Tag>& tags) { selections.push_back(tags); };
        flows = LocationFlows::make(std::move(members));
    }
    void TearDown() override
    {
        flows.reset();
        std::weak_ptr<StorageManager> last = manager;
        manager.reset();
        drainMainQueue([&] { return last.expired(); }, 10000ms);
        Preferences::shared().set(true, Preferences::importClassificationTags());
        DatabaseConfiguration::setDefaultConfiguration(previous);
    }

    void serve(const std::vector<CatalogueFamily>& families)
    {
        nlohmann::json items = nlohmann::json::array();
        for (const CatalogueFamily& family : families) {
            const std::string path = "/pkg/" + family.name + ".zip";
            if (family.font.empty()) {
                server.route(path, LoopbackHttpServer::Answer(404, "gone"));
            } else {
                const fs::path zip = root / (family.name + ".zip");
                testing::writeZip(zip, {{family.font, testing::readWholeFile(testing::fixture("fonts/" + family.font))},
                                        {"OFL.txt", "licence"}});
                server.route(path, LoopbackHttpServer::Answer(200, testing::readWholeFile(zip)));
            }
            items.push_back({{"family", family.name},
                             {"category", family.category},
                             {"lastModified", "2024-01-01"},
                             {"version", "v1"},
                             {"files", nlohmann::json::object()},
                             {"package", server.baseURL() + path}});
        }
        server.route("/remotes/google-fonts-v2",
                     LoopbackHttpServer::Answer(200, nlohmann::json{{"items", items}}.dump()));
    }

    // What the dialog would hand over for the folder: static files, no other scripts.
    void importRemote(const fs::path& folder)
    {
        fs::create_directories(folder);
        flows->importRemote(RemoteConfigurator::syncRemote(GoogleSourceState::ItemFormat::static_, false, folder),
                            folder);
    }

    // Waits until the storage queue is idle and the main queue has delivered what it posted.
    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            std::atomic<bool> done{false};
            StorageManager::storageQueue().async([&] { done = true; });
            ASSERT_TRUE(drainMainQueue([&] { return done.load(); }, 30000ms));
        }
        drainMainQueue();
    }

    // Each stored font's file name with the names of its style tags.
    std::map<std::string, std::set<std::string>> fontStyles()
    {
        auto db = Database::open();
        std::map<std::string, std::set<std::string>> styles;
        for (const auto& font : db->objects<ManagedFont>()) {
            auto bookmark = db->object(font.bookmark);
            if (!bookmark)
                continue;
            auto& names = styles[fs::path(bookmark->path).filename().string()];
            for (const auto& tag : db->listObjects(ManagedFont::tags, font.key))
                if (tag.name.starts_with("style/"))
                    names.insert(tag.name);
        }
        return styles;
    }

    LoopbackHttpServer server;
    DatabaseConfiguration previous;
    fs::path root;
    std::shared_ptr<RemoteManager> remotes;
    std::shared_ptr<StorageManager> manager;
    std::shared_ptr<glyphora::testing::ScriptedAlerts> alerts = std::make_shared<glyphora::testing::ScriptedAlerts>();
    std::shared_ptr<LocationFlows> flows;
    std::vector<std::vector<Tag>> selections;
};

TEST_F(RemoteImportTest, ImportingTheRemoteSelectsItAndImportsTheFontsWithTheirStyleTags)
{
    serve({{"Alpha", "monospace", "GlyphoraTest-Regular.ttf"}, {"Beta", "serif", "GlyphoraTestWide-Regular.ttf"}});
    const fs::path folder = root / "Google Fonts";
    importRemote(folder);
    // Selected at once, before anything was downloaded.
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], std::vector<Tag>{Tag::fromDirectoryPath("Google")});

    ASSERT_TRUE(drainMainQueue([&] { return fontStyles().size() == 2; }, 30000ms));
    settle();
    EXPECT_TRUE(alerts->shown().empty()) << (alerts->shown().empty() ? "" : alerts->shown()[0].messageText);
    EXPECT_EQ(fontStyles(), (std::map<std::string, std::set<std::string>>{
                                {"GlyphoraTest-Regular.ttf", {Tag::style(FontTrait::Style::monospaced).id()}},
                                {"GlyphoraTestWide-Regular.ttf", {Tag::style(FontTrait::Style::serif).id()}}}));
    // The marker records the families and the sync.
    const Remote written = DirMetaManager().remote(folder);
    EXPECT_GT(written.lastSync, Date{});
    EXPECT_EQ(dynamic_cast<const GoogleSourceState&>(*written.state).items.size(), 2u);
}

TEST_F(RemoteImportTest, TwoFailingFamiliesGiveThePartlyFailedAlertWithTwo)
{
    serve({{"Alpha", "monospace", "GlyphoraTest-Regular.ttf"}, {"Gone One", "serif", ""}, {"Gone Two", "serif", ""}});
    importRemote(root / "Google Fonts");
    ASSERT_TRUE(drainMainQueue([&] { return !alerts->shown().empty(); }, 30000ms));
    settle();
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].messageText, "Some fonts could not be downloaded");
    EXPECT_TRUE(alerts->shown()[0].informativeText.starts_with("While synchronizing 2 fonts"))
        << alerts->shown()[0].informativeText;
    // What was downloaded is in the library all the same.
    EXPECT_EQ(fontStyles().size(), 1u);
}

TEST_F(RemoteImportTest, ACatalogueThatCannotBeReachedGivesTheFailedAlert)
{
    server.route("/remotes/google-fonts-v2", LoopbackHttpServer::Answer(500, "down"));
    importRemote(root / "Google Fonts");
    ASSERT_TRUE(drainMainQueue([&] { return !alerts->shown().empty(); }, 30000ms));
    EXPECT_EQ(alerts->titles(), std::vector<std::string>{"Could not download fonts"});
    EXPECT_EQ(selections.size(), 1u);
}

} // namespace
} // namespace glyphora
