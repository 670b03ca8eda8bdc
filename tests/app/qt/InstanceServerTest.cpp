// The instance socket: what a second start hands over reaches the running
// program only from the same user, and only as absolute paths of existing
// files of bounded length.

#include "AppQtTestSupport.h"
#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "app/OpenRequests.h"
#include "app/qt/InstanceServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

// Sends raw bytes to the socket as any local program could. Small messages
// fit in the socket's buffer, so the server reads them afterwards.
void sendRaw(const fs::path& socket, const std::string& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

class InstanceServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testing::makeTempDir("instance");
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        socket = folder / "instance";
        font = folder / "Sample.otf";
        testing::writeFile(font, "font");
    }

    std::unique_ptr<InstanceServer> serve(InstanceServer::PeerCheck check = InstanceServer::isSameUser)
    {
        auto server = std::make_unique<InstanceServer>(
            socket,
            [this](const std::vector<fs::path>& paths) {
                requests.push_back(paths);
            },
            std::move(check));
        EXPECT_TRUE(server->listen());
        return server;
    }

    fs::path folder, socket, font;
    std::vector<std::vector<fs::path>> requests;
};

TEST_F(InstanceServerTest, ASecondStartHandsOverItsFilesOrAskedForTheWindow)
{
    auto server = serve();
    std::thread second([&] { EXPECT_TRUE(InstanceServer::forward(socket, {font})); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return requests.size() == 1; }));
    second.join();
    EXPECT_EQ(requests[0], std::vector<fs::path>{font});

    std::thread reopen([&] { EXPECT_TRUE(InstanceServer::forward(socket, {})); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return requests.size() == 2; }));
    reopen.join();
    EXPECT_TRUE(requests[1].empty());
}

TEST_F(InstanceServerTest, NothingListeningMeansThisIsTheFirstStart)
{
    EXPECT_FALSE(InstanceServer::forward(socket, {font}));
}

TEST_F(InstanceServerTest, ARequestFromAnotherUserIsDroppedAndLogged)
{
    testing::LogCapture log;
    auto server = serve([](int) { return false; });
    std::thread other([&] { InstanceServer::forward(socket, {font}); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return log.count("Rejected open request from another user") > 0; }));
    other.join();
    testing::processEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(requests.empty());
}

TEST_F(InstanceServerTest, OnlyAbsoluteExistingPathsOfBoundedLengthArrive)
{
    testing::LogCapture log;
    auto server = serve();
    const std::string tooLong = "/" + std::string(OpenRequests::maximumPathBytes + 1, 'x');
    std::string message = OpenRequests::encode({"Sample.otf", font, folder / "missing.otf", tooLong});
    sendRaw(socket, message);
    ASSERT_TRUE(testing::processEventsUntil([&] { return requests.size() == 1; }));
    EXPECT_EQ(requests[0], std::vector<fs::path>{font});
    EXPECT_EQ(log.count("Dropped paths of open request"), 1u);
}

TEST_F(InstanceServerTest, ARequestOfOnlyBadPathsOpensNothingAndDoesNotRaiseTheWindow)
{
    auto server = serve();
    sendRaw(socket, OpenRequests::encode({"relative.otf", "/no/such/file.otf"}));
    testing::processEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(requests.empty());
}

TEST_F(InstanceServerTest, AFolderOthersCanEnterIsMadePrivateBeforeListening)
{
    fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
    auto server = serve();
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::mask, fs::perms::owner_all);
}

} // namespace
} // namespace glyphora
