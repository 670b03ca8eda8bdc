#include "remote/RemoteManager.h"

#include "LoopbackHttpServer.h"
#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "ReadOnlyFolder.h"
#include "RemoteTestSupport.h"
#include "MemoryLocations.h"
#include "ZipFixture.h"
#include "locations/RemoteLocations.h"
#include "base/defaults/UserDefaults.h"
#include "base/dispatch/MainQueue.h"
#include "remote/RemoteDownloader.h"
#include "foundation/RemoteMetaPrefsStorage.h"
#include "base/paths/Paths.h"

#include "LogLines.h"
#include "foundation/DateFormats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace glyphora {
namespace {

using testing::errorCode;
using testing::LoopbackHttpServer;
using testing::settleByPumping;

TEST(RemoteManagerDue, DueOnlyAfterTheInterval)
{
    const Date now = std::chrono::system_clock::now();
    const std::chrono::seconds eightHours(28'800);
    struct Case {
        int secondsAgo;
        bool due;
    };
    for (const Case& c : {Case{0, false}, Case{28'800, false}, Case{28'801, true}, Case{-5, false},
                          Case{-28'800, false}, Case{-28'801, true}})
        EXPECT_EQ(RemoteManager::isDue(now - std::chrono::seconds(c.secondsAgo), now, eightHours), c.due)
            << c.secondsAgo;
}

// A marker's last sync beyond what the clock holds (1e300 seconds) once came
// out in 1677 through an undefined conversion, and the location was never
// due again. Dates from files are clamped; one far ahead makes the folder due.
TEST(RemoteManagerDue, OutOfRangeDatesAreClampedAndDue)
{
    const Date now = std::chrono::system_clock::now();
    const std::chrono::seconds eightHours(28'800);
    for (double seconds : {1e300, 1e19, -1e300, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        const Date date = stored::fromSeconds(seconds);
        EXPECT_LE(std::abs(stored::toSeconds(date)), stored::maxDateSeconds) << seconds;
        EXPECT_TRUE(RemoteManager::isDue(date, now, eightHours)) << seconds;
    }
    EXPECT_GT(stored::fromSeconds(1e300), now);
    EXPECT_LT(stored::fromSeconds(-1e300), now);
}

// A remote location (marker with a Google state) and a loopback catalogue of one family.
class RemoteManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("remote-manager-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        GoogleSourceState state;
        state.preferredFormat = GoogleSourceState::ItemFormat::static_;
        state.includeForeign = false;
        DirMeta marker;
        marker.remote = Remote{Remote::RemoteType::Google, Date{}, std::make_shared<const GoogleSourceState>(state)};
        DirMetaManager().write(marker, folder);
        markerBytes = testing::readWholeFile(DirMetaManager().url(folder));

        // Each test's own file: the tests run side by side, and one writing the
        // package while another read it served half an archive.
        const auto zip = std::filesystem::path(folder.string() + "-package.zip");
        testing::writeZip(zip, {{"Regular.ttf", "font"}});
        server.route("/pkg.zip", LoopbackHttpServer::Answer(200, testing::readWholeFile(zip)));
        std::filesystem::remove(zip);
        nlohmann::json family = {{"family", "Alpha"},  {"category", "serif"},   {"lastModified", "2024-01-01"},
                                 {"version", "v1"},    {"files", nlohmann::json::object()},
                                 {"package", server.baseURL() + "/pkg.zip"}};
        server.route("/catalogue", LoopbackHttpServer::Answer::delayed(
                                       nlohmann::json{{"items", {family}}}.dump(), std::chrono::milliseconds(100)));
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    RemoteManager manager(const std::string& url)
    {
        return RemoteManager({url, 812, [] { return true; }},
                             std::make_shared<RemoteDownloader>(testing::loopbackTestConfiguration(),
                                                                std::filesystem::temp_directory_path() / "tmp"));
    }

    LoopbackHttpServer server;
    std::filesystem::path folder;
    std::string markerBytes;
};

TEST_F(RemoteManagerFixture, ASyncWritesTheNewStateAndTheTimeIntoTheMarker)
{
    auto remotes = manager(server.baseURL() + "/catalogue");
    const Date before = std::chrono::system_clock::now();
    auto first = remotes.syncFolder(folder);
    // A second sync of the same folder while the first runs is refused.
    auto second = remotes.syncFolder(folder);
    ASSERT_TRUE(second.isSettled());
    EXPECT_EQ(errorCode<RemoteSyncError>(second.error()), RemoteSyncError::alreadySyncing);
    EXPECT_TRUE(remotes.isSyncing(folder));

    ASSERT_TRUE(settleByPumping(first));
    ASSERT_TRUE(first.isFulfilled());
    EXPECT_FALSE(remotes.isSyncing(folder));
    const Remote written = DirMetaManager().remote(folder);
    EXPECT_GE(written.lastSync, before);
    const auto& state = dynamic_cast<const GoogleSourceState&>(*written.state);
    EXPECT_EQ(state.items.size(), 1u);
    EXPECT_EQ(state.items.at("Alpha").version, "v1");
    EXPECT_EQ(state.preferredFormat, GoogleSourceState::ItemFormat::static_);
    EXPECT_EQ(testing::readWholeFile(folder / "alpha/Regular.ttf"), "font");
}

TEST_F(RemoteManagerFixture, FailuresLeaveTheMarkerAsItWas)
{
    struct Case {
        const char* label;
        std::string url;
        bool readOnly;
        std::function<bool(std::exception_ptr)> expected;
    };
    const Case cases[] = {
        {"no catalogue host set", "", false,
         [](std::exception_ptr e) { return errorCode<GoogleAPI::APIError>(e) == GoogleAPI::APIError::invalidURL; }},
        {"catalogue missing", server.baseURL() + "/nothing", false,
         [](std::exception_ptr e) {
             return errorCode<RemoteDownloader::DownloadError>(e) == RemoteDownloader::DownloadError::unexpectedResponse;
         }},
        {"read-only folder", server.baseURL() + "/catalogue", true,
         [](std::exception_ptr e) {
             return errorCode<RemoteManager::ManagerError>(e) == RemoteManager::ManagerError::couldNotAccessDir;
         }},
    };
    for (const Case& c : cases) {
        auto remotes = manager(c.url);
        std::optional<testing::ReadOnly> readOnly;
        if (c.readOnly) {
            readOnly.emplace(folder);
            if (!readOnly->active())
                continue;
        }
        glyphora::testing::LogLines log;
        auto sync = remotes.syncFolder(folder);
        ASSERT_TRUE(settleByPumping(sync)) << c.label;
        ASSERT_TRUE(sync.isRejected()) << c.label;
        EXPECT_TRUE(c.expected(sync.error())) << c.label;
        EXPECT_EQ(log.has({"Remote storage dir is not writable", folder.string()}), c.readOnly) << c.label;
        EXPECT_EQ(testing::readWholeFile(DirMetaManager().url(folder)), markerBytes) << c.label;
        EXPECT_FALSE(remotes.isSyncing(folder)) << c.label;
    }
}

TEST_F(RemoteManagerFixture, AFolderWithoutRemoteMarkerIsNotSynced)
{
    std::filesystem::remove(DirMetaManager().url(folder));
    auto sync = manager(server.baseURL() + "/catalogue").syncFolder(folder);
    ASSERT_TRUE(sync.isSettled());
    EXPECT_EQ(errorCode<RemoteManager::ManagerError>(sync.error()), RemoteManager::ManagerError::notARemoteLocation);
    EXPECT_TRUE(server.targets().empty());
}

// ---- The remote location among the linked folders

class RemoteLocationFixture : public RemoteManagerFixture {
protected:
    std::unique_ptr<RemoteManager> makeManager(const std::string& url)
    {
        return std::make_unique<RemoteManager>(
            RemoteManager::Settings{url, 812, [] { return true; }},
            std::make_shared<RemoteDownloader>(testing::loopbackTestConfiguration(),
                                               std::filesystem::temp_directory_path() / "tmp"),
            DirMetaManager{}, locations, defaults);
    }
    ObjectKey linkRemote()
    {
        return locations->storeLocations({{folder, DirectoryOptions(7), "Google"}}).stored.front().key;
    }
    void setLastSync(std::chrono::seconds ago)
    {
        DirMeta marker = DirMetaManager().read(folder);
        marker.remote->lastSync = std::chrono::system_clock::now() - ago;
        DirMetaManager().write(marker, folder);
    }

    std::shared_ptr<testing::MemoryLocations> locations = std::make_shared<testing::MemoryLocations>();
    std::shared_ptr<UserDefaults> defaults =
        testing::scratchDefaults("remote-legacy");
};

TEST_F(RemoteLocationFixture, SavingAndSyncingAStoredLocation)
{
    auto remotes = makeManager(server.baseURL() + "/catalogue");
    const ObjectKey key = linkRemote();
    EXPECT_EQ(remotes->remoteName(folder), std::optional<std::string>("Google"));
    EXPECT_TRUE(remotes->isRemoteLocation(folder));
    EXPECT_TRUE(remotes->hasRemoteLocation());
    EXPECT_FALSE(remotes->isRemoteLocation(folder.parent_path()));

    glyphora::testing::LogLines log;
    const Date marked = DirMetaManager().remote(folder).lastSync;
    auto progression = Progression::make(100);
    auto sync = remotes->sync(key, progression);
    // A second sync while this one runs is refused before anything is logged.
    auto busy = remotes->sync(key, nullptr);
    ASSERT_TRUE(busy.isSettled());
    EXPECT_EQ(errorCode<RemoteSyncError>(busy.error()), RemoteSyncError::alreadySyncing);
    const auto syncing = log.linesStartingWith("Syncing");
    ASSERT_EQ(syncing.size(), 1u);
    // With the location's tag, the kind and the last sync.
    EXPECT_EQ(syncing[0].items, (std::vector<std::string>{"Syncing", "//Google", "Google", rfc1123String(marked)}));
    ASSERT_TRUE(settleByPumping(sync));
    ASSERT_TRUE(sync.isFulfilled());
    ASSERT_EQ(sync.value().downloads.size(), 1u);
    EXPECT_EQ(sync.value().downloads[0].family, "Alpha");
    EXPECT_TRUE(sync.value().downloads[0].succeeded);
    EXPECT_TRUE(drainMainQueue([&] { return progression->total() == 1 && progression->done() == 1; },
                               std::chrono::milliseconds(2000)));

    // A folder record that is gone can neither be synced nor given a marker.
    auto gone = remotes->sync(99, nullptr);
    ASSERT_TRUE(gone.isSettled());
    EXPECT_EQ(errorCode<RemoteManager::ManagerError>(gone.error()), RemoteManager::ManagerError::couldNotAccessDir);
    try {
        remotes->saveRemote(Remote{}, 99);
        ADD_FAILURE() << "saved a marker for no folder";
    } catch (const Error<RemoteManager::ManagerError>& error) {
        EXPECT_EQ(error.code, RemoteManager::ManagerError::couldNotWriteMeta);
    }
}

// The classification setting is asked at each sync: a change holds from the
// next sync of the same manager, not from the next launch.
TEST_F(RemoteLocationFixture, EachSyncTagsTheFamiliesByTheClassificationSettingOfItsTime)
{
    bool classifies = true;
    RemoteManager remotes({server.baseURL() + "/catalogue", 812, [&classifies] { return classifies; }},
                          std::make_shared<RemoteDownloader>(testing::loopbackTestConfiguration(),
                                                             std::filesystem::temp_directory_path() / "tmp"),
                          DirMetaManager{}, locations, defaults);
    const ObjectKey key = linkRemote();
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        // A fresh marker: the family is downloaded again.
        GoogleSourceState state;
        DirMeta marker;
        marker.remote = Remote{Remote::RemoteType::Google, Date{}, std::make_shared<const GoogleSourceState>(state)};
        DirMetaManager().write(marker, folder);
        classifies = on;
        auto sync = remotes.sync(key, nullptr);
        ASSERT_TRUE(settleByPumping(sync));
        ASSERT_TRUE(sync.isFulfilled());
        ASSERT_EQ(sync.value().downloads.size(), 1u);
        EXPECT_EQ(sync.value().downloads[0].tags,
                  on ? std::vector<std::string>{Tag::style(FontTrait::Style::serif).id()} : std::vector<std::string>{});
    }
}

TEST_F(RemoteLocationFixture, TheScheduleSyncsOnlyDueRemotesAndReportsThoseThatFetchedSomething)
{
    struct Case {
        const char* label;
        bool linked;
        std::chrono::seconds lastSyncAgo;
        bool synced;
    };
    const Case cases[] = {
        {"no remote location", false, std::chrono::seconds(100'000), false},
        // The exact boundary is isDue's (above); here the clock runs on between writing and checking.
        {"synced 28,700 s ago", true, std::chrono::seconds(28'700), false},
        {"synced 28,900 s ago", true, std::chrono::seconds(28'900), true},
        {"synced a day ago", true, std::chrono::seconds(86'400), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        locations->stored.clear();
        const std::size_t requestsBefore = server.targets().size();
        // A fresh marker with no families, last synced as the case says.
        GoogleSourceState state;
        DirMeta marker;
        marker.remote = Remote{Remote::RemoteType::Google, Date{}, std::make_shared<const GoogleSourceState>(state)};
        DirMetaManager().write(marker, folder);
        setLastSync(c.lastSyncAgo);
        std::optional<ObjectKey> key;
        if (c.linked)
            key = linkRemote();
        auto remotes = makeManager(server.baseURL() + "/catalogue");
        std::vector<std::pair<ObjectKey, RemoteSync>> handled;
        remotes->scheduleSync(std::chrono::seconds(86'400), std::chrono::seconds(28'800),
                              [&](ObjectKey directory, const RemoteSync& sync) { handled.emplace_back(directory, sync); });
        if (c.synced) {
            ASSERT_TRUE(drainMainQueue([&] { return !handled.empty(); }, std::chrono::milliseconds(10'000)));
            EXPECT_EQ(handled[0].first, *key);
            ASSERT_EQ(handled[0].second.downloads.size(), 1u);
            EXPECT_FALSE(handled[0].second.downloads[0].tags.empty());
            EXPECT_GT(DirMetaManager().remote(folder).lastSync, std::chrono::system_clock::now() - std::chrono::minutes(5));
        } else {
            drainMainQueue([] { return false; }, std::chrono::milliseconds(200));
            EXPECT_TRUE(handled.empty());
            EXPECT_EQ(server.targets().size(), requestsBefore);
        }
    }
}

// A sync the user starts before the schedule is set (the settings' switch at
// start) may already be unpacking into a staging folder: setting the schedule
// leaves that folder alone, where it used to remove it from under the unpack.
TEST_F(RemoteLocationFixture, SettingTheScheduleLeavesTheStagingFoldersOfARunningSyncAlone)
{
    const ObjectKey key = linkRemote();
    auto remotes = makeManager(server.baseURL() + "/catalogue");
    const auto staging = folder / ".alpha-sans.partial-Ab3dEf";
    std::filesystem::create_directories(staging);
    auto sync = remotes->sync(key, nullptr);
    ASSERT_TRUE(remotes->isSyncing(folder));
    remotes->scheduleSync(std::chrono::seconds(86'400), std::chrono::seconds(86'400), [](ObjectKey, const RemoteSync&) {});
    EXPECT_TRUE(std::filesystem::exists(staging));
    ASSERT_TRUE(settleByPumping(sync));

    // With no sync running, what is left over goes.
    std::filesystem::create_directories(staging);
    auto later = makeManager(server.baseURL() + "/catalogue");
    later->scheduleSync(std::chrono::seconds(86'400), std::chrono::seconds(86'400), [](ObjectKey, const RemoteSync&) {});
    EXPECT_FALSE(std::filesystem::exists(staging));
}

TEST_F(RemoteLocationFixture, LegacyMigration)
{
    using Dictionary = DefaultsValue::Dictionary;
    const Date last = Date(std::chrono::seconds(1'600'000'000));
    const Date modified = Date(std::chrono::seconds(1'500'000'000));
    struct Case {
        const char* label;
        Dictionary legacy;
        bool linked;
        bool hasMarker;
        // What is left of the legacy entries, and the marker's legacy sync date (none: marker untouched).
        std::size_t entriesLeft;
        std::optional<Date> legacySync;
    };
    const Case cases[] = {
        {"no legacy date", Dictionary{{"Google.mod", modified}}, true, false, 1, std::nullopt},
        {"no location", Dictionary{{"Google", last}}, false, false, 1, std::nullopt},
        {"marker already there", Dictionary{{"Google", last}, {"Google.mod", modified}}, true, true, 0, std::nullopt},
        {"last sync only", Dictionary{{"Google", last}}, true, false, 0, last},
        {"with its modification date", Dictionary{{"Google", last}, {"Google.mod", modified}}, true, false, 0,
         modified},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        locations->stored.clear();
        defaults->set("sync", c.legacy);
        if (!c.hasMarker)
            std::filesystem::remove(DirMetaManager().url(folder));
        else
            testing::writeWholeFile(DirMetaManager().url(folder), markerBytes);
        if (c.linked)
            linkRemote();

        glyphora::testing::LogLines log;
        makeManager("")->migrateGoogleRemote();

        EXPECT_EQ(RemoteMetaPrefsStorage(defaults, "sync").load().size(), c.entriesLeft);
        // A migration that starts says from which last sync.
        const auto migrating = log.linesStartingWith("Migrating Google remote...");
        ASSERT_EQ(migrating.size(), c.legacySync ? 1u : 0u);
        if (c.legacySync) {
            ASSERT_GE(migrating[0].items.size(), 2u);
            EXPECT_EQ(migrating[0].items[1], rfc1123String(last));
        }
        if (c.hasMarker) {
            EXPECT_EQ(testing::readWholeFile(DirMetaManager().url(folder)), markerBytes);
        }
        if (!c.legacySync) {
            if (!c.hasMarker) {
                EXPECT_FALSE(std::filesystem::exists(DirMetaManager().url(folder)));
            }
            continue;
        }
        const Remote written = DirMetaManager().remote(folder);
        EXPECT_EQ(written.lastSync, last);
        const auto& state = dynamic_cast<const GoogleSourceState&>(*written.state);
        EXPECT_EQ(state.legacySync, c.legacySync);
        EXPECT_EQ(state.preferredFormat, GoogleSourceState::ItemFormat::static_);
        EXPECT_FALSE(state.includeForeign);
        EXPECT_TRUE(state.items.empty());
    }
}

TEST(RemoteStorageDirectory, IsDownloadsGoogleInTheDataFolderAndMakingItTwiceSucceeds)
{
    EXPECT_EQ(RemoteManager::remoteStorageDirectory(), paths::applicationSupport() / "downloads" / "Google");
    EXPECT_EQ(RemoteManager::createRemoteStorageDirectory(), RemoteManager::remoteStorageDirectory());
    EXPECT_NO_THROW(RemoteManager::createRemoteStorageDirectory());
    EXPECT_TRUE(std::filesystem::is_directory(RemoteManager::remoteStorageDirectory()));
}

} // namespace
} // namespace glyphora
