#include "remote/RemoteManager.h"

#include "LoopbackHttpServer.h"
#include "ReadOnlyFolder.h"
#include "RemoteTestSupport.h"
#include "ZipFixture.h"
#include "locations/RemoteLocations.h"
#include "remote/RemoteDownloader.h"

#include <gtest/gtest.h>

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
    for (const Case& c : {Case{0, false}, Case{28'800, false}, Case{28'801, true}, Case{-5, false}})
        EXPECT_EQ(RemoteManager::isDue(now - std::chrono::seconds(c.secondsAgo), now, eightHours), c.due)
            << c.secondsAgo;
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

        const auto zip = std::filesystem::temp_directory_path() / "remote-manager-package.zip";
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
        return RemoteManager({url, 812, true},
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
        auto sync = remotes.syncFolder(folder);
        ASSERT_TRUE(settleByPumping(sync)) << c.label;
        ASSERT_TRUE(sync.isRejected()) << c.label;
        EXPECT_TRUE(c.expected(sync.error())) << c.label;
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

} // namespace
} // namespace glyphora
