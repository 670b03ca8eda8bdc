#include "remote/RemoteDownloader.h"

#include "LoopbackHttpServer.h"
#include "RemoteTestSupport.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace glyphora {
namespace {

using DownloadError = RemoteDownloader::DownloadError;
using testing::errorCode;
using testing::LoopbackHttpServer;
using testing::readWholeFile;
using testing::settleByPumping;

class RemoteDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("remote-downloader-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "into");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    LoopbackHttpServer server;
    std::filesystem::path folder;
    RemoteDownloader downloader{testing::loopbackTestConfiguration(), std::filesystem::temp_directory_path() / "tmp"};
};

TEST_F(RemoteDownloaderTest, RequestAcceptsOnly200)
{
    server.route("/ok", LoopbackHttpServer::Answer(200, "body"));
    server.route("/empty", LoopbackHttpServer::Answer(200, ""));
    server.route("/created", LoopbackHttpServer::Answer(201, "body"));
    server.route("/broken", LoopbackHttpServer::Answer(500, "body"));
    struct Case {
        std::string path;
        std::optional<std::string> body;
        std::optional<DownloadError> error;
    };
    const Case cases[] = {
        {"/ok", "body", std::nullopt},
        {"/empty", "", std::nullopt},
        {"/created", std::nullopt, DownloadError::unexpectedResponse},
        {"/broken", std::nullopt, DownloadError::unexpectedResponse},
        {"/missing", std::nullopt, DownloadError::unexpectedResponse},
    };
    for (const Case& c : cases) {
        auto body = downloader.request(server.baseURL() + c.path);
        ASSERT_TRUE(settleByPumping(body)) << c.path;
        if (c.body) {
            ASSERT_TRUE(body.isFulfilled()) << c.path;
            EXPECT_EQ(body.value(), *c.body) << c.path;
        } else {
            EXPECT_EQ(errorCode<DownloadError>(body.error()), c.error) << c.path;
        }
    }
}

TEST_F(RemoteDownloaderTest, AStalledTransferTimesOutAsARequestError)
{
    server.route("/stall", LoopbackHttpServer::Answer::stalling("xyz"));
    net::HttpConfiguration configuration = testing::loopbackTestConfiguration();
    configuration.idleTimeout = std::chrono::seconds(1);
    RemoteDownloader impatient(configuration, folder / "tmp");
    auto file = impatient.download<std::string>(server.baseURL() + "/stall",
                                                [](const std::filesystem::path& path) { return readWholeFile(path); });
    ASSERT_TRUE(settleByPumping(file));
    EXPECT_EQ(errorCode<DownloadError>(file.error()), DownloadError::requestError);
}

TEST_F(RemoteDownloaderTest, NeverMoreTransfersAtOnceThanTheLimit)
{
    server.route("/slow", LoopbackHttpServer::Answer::delayed("x", std::chrono::milliseconds(150)));
    std::vector<Promise<std::string>> files;
    for (int i = 0; i < 60; ++i)
        files.push_back(downloader.download<std::string>(
            server.baseURL() + "/slow", [](const std::filesystem::path& path) { return readWholeFile(path); }));
    for (auto& file : files) {
        ASSERT_TRUE(settleByPumping(file));
        EXPECT_EQ(file.value(), "x");
    }
    EXPECT_LE(server.mostAtOnce(), int(RemoteDownloader::maxTransfersInFlight));
    // The transfers did overlap, so the limit was what held them back.
    EXPECT_GT(server.mostAtOnce(), 1);
    EXPECT_EQ(server.targets().size(), 60u);
}

TEST_F(RemoteDownloaderTest, DownloadingIntoAFolderListsEachFailureAndStaysInside)
{
    server.route("/a.ttf", LoopbackHttpServer::Answer(200, "font a"));
    server.route("/b.ttf", LoopbackHttpServer::Answer(200, "font b"));
    const std::string base = server.baseURL();
    auto result = downloader.download({{"a.ttf", base + "/a.ttf"},
                                       {"b.ttf", base + "/b.ttf"},
                                       {"c.ttf", base + "/missing.ttf"},
                                       {"../escape.ttf", base + "/a.ttf"}},
                                      folder / "into");
    ASSERT_TRUE(settleByPumping(result));
    const auto value = result.value();
    EXPECT_EQ(value.succeeded, (std::vector<std::filesystem::path>{folder / "into/a.ttf", folder / "into/b.ttf"}));
    ASSERT_EQ(value.failed.size(), 2u);
    EXPECT_EQ(testing::listTree(folder), (std::vector<std::string>{"into/", "into/a.ttf", "into/b.ttf"}));
    EXPECT_EQ(readWholeFile(folder / "into/b.ttf"), "font b");

    auto none = downloader.download(std::map<std::string, std::string>{}, folder / "into");
    ASSERT_TRUE(settleByPumping(none));
    EXPECT_TRUE(none.value().succeeded.empty() && none.value().failed.empty());
}

TEST_F(RemoteDownloaderTest, AMoveNeverReplacesAnExistingFile)
{
    testing::writeWholeFile(folder / "download", "new");
    testing::writeWholeFile(folder / "into/existing.ttf", "existing");
    try {
        downloader.moveDownload(folder / "download", folder / "into/existing.ttf");
        FAIL() << "the move replaced a file";
    } catch (const Error<DownloadError>& error) {
        EXPECT_EQ(error.code, DownloadError::failedMovingTmpFile);
    }
    EXPECT_EQ(readWholeFile(folder / "into/existing.ttf"), "existing");
}

TEST_F(RemoteDownloaderTest, ClearingAFolderThatIsALinkLeavesItsTarget)
{
    std::filesystem::create_directories(folder / "elsewhere");
    testing::writeWholeFile(folder / "elsewhere/keep.ttf", "keep");
    std::filesystem::create_directory_symlink(folder / "elsewhere", folder / "link");
    downloader.createDirectory(folder / "link", true);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(folder / "link")));
    EXPECT_EQ(readWholeFile(folder / "elsewhere/keep.ttf"), "keep");
}

} // namespace
} // namespace glyphora
