// The instance socket: what a second start hands over reaches the running
// program only from the same user, and only as absolute paths of existing
// files of bounded length.

#include "AppQtTestSupport.h"
#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "app/OpenRequests.h"
#include "app/qt/InstanceServer.h"
#include "base/paths/ProcessLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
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
        lock = std::make_unique<ProcessLock>(folder / "library.sqlite.lock");
        ASSERT_EQ(lock->tryLock(), ProcessLock::State::held);
    }

    std::unique_ptr<InstanceServer> serve(InstanceServer::PeerCheck check = InstanceServer::isSameUser)
    {
        auto server = std::make_unique<InstanceServer>(
            socket,
            [this](const std::vector<fs::path>& paths) {
                requests.push_back(paths);
            },
            std::move(check));
        EXPECT_TRUE(server->listen(*lock));
        return server;
    }

    fs::path folder, socket, font;
    // The library's lock, held as the program holds it.
    std::unique_ptr<ProcessLock> lock;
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

// A raw connection held open by the test, as an idle local program holds it.
int connectIdleClient(const fs::path& socket)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server has closed its end: a read sees the end of the stream.
bool closedByInstanceServer(int fd)
{
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// Idle connections past the bound are closed on arrival and those within it
// once idle too long; a request still gets through beside them.
TEST_F(InstanceServerTest, IdleConnectionsAreBoundedInNumberAndTime)
{
    InstanceServer::Limits limits;
    limits.maxConnections = 4;
    limits.idleTimeout = std::chrono::milliseconds(1500);
    InstanceServer server(
        socket, [this](const std::vector<fs::path>& paths) { requests.push_back(paths); }, InstanceServer::isSameUser,
        limits);
    ASSERT_TRUE(server.listen(*lock));
    std::vector<int> idle;
    for (int i = 0; i < 10; ++i) {
        idle.push_back(connectIdleClient(socket));
        ASSERT_GE(idle.back(), 0);
    }
    ::send(idle[0], "/partial", 8, MSG_NOSIGNAL);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return std::count_if(idle.begin(), idle.end(), closedByInstanceServer) == 6;
    }));
    EXPECT_EQ(server.connectionCount(), 4);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return std::all_of(idle.begin(), idle.end(), closedByInstanceServer);
    }));
    EXPECT_EQ(server.connectionCount(), 0);
    for (int fd : idle)
        ::close(fd);
    EXPECT_TRUE(requests.empty());

    std::thread second([&] { EXPECT_TRUE(InstanceServer::forward(socket, {font})); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return requests.size() == 1; }));
    second.join();
}

// Every file descriptor taken: the toolkit's accept fails, it stops listening
// and removes the socket file. The server listens again once descriptors are
// free, so a later start hands over to it instead of running beside it.
TEST_F(InstanceServerTest, ListensAgainAfterRunningOutOfFileDescriptors)
{
    testing::LogCapture log;
    InstanceServer::Limits limits;
    limits.relistenInterval = std::chrono::milliseconds(50);
    InstanceServer server(
        socket, [this](const std::vector<fs::path>& paths) { requests.push_back(paths); }, InstanceServer::isSameUser,
        limits);
    ASSERT_TRUE(server.listen(*lock));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Room for a few more descriptors only; the clients take them all.
    int highest = 0;
    for (int fd = 0; fd < 65536 && fd < static_cast<int>(saved.rlim_cur); ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            highest = fd;
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(highest + 24);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    // Clients until no descriptor is left: the server's accept of the last
    // one fails.
    std::vector<int> clients;
    for (int i = 0; i < 4000; ++i) {
        const int fd = connectIdleClient(socket);
        if (fd < 0)
            break;
        clients.push_back(fd);
        testing::processEventsUntil([] { return false; }, 2);
    }
    testing::processEventsUntil([] { return false; }, 200);
    for (int fd : clients)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_GT(log.count("Instance socket stopped listening"), 0u);

    // Idle clients that hang up ask for the window (an empty request); the
    // forwarded file arrives beside them.
    const auto forwarded = [&] { return std::count(requests.begin(), requests.end(), std::vector<fs::path>{font}); };
    std::thread second([&] { EXPECT_TRUE(InstanceServer::forward(socket, {font})); });
    const bool arrived = testing::processEventsUntil([&] { return forwarded() == 1; });
    second.join();
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(fs::exists(socket));
}

// Only the library's program may replace the socket: a start without the
// lock never takes the socket from the program that serves it.
TEST_F(InstanceServerTest, OnlyTheHolderOfTheLockListensOrRemovesASocket)
{
    testing::LogCapture log;
    auto server = serve();
    ProcessLock other(lock->file());
    ASSERT_EQ(other.tryLock(), ProcessLock::State::heldElsewhere);
    InstanceServer second(socket, [](const std::vector<fs::path>&) { ADD_FAILURE() << "the second server answered"; });
    EXPECT_FALSE(second.listen(other));
    EXPECT_EQ(log.count("Not the library's program: no instance socket"), 1u);
    EXPECT_TRUE(fs::exists(socket));
    std::thread start([&] { EXPECT_TRUE(InstanceServer::forward(socket, {font})); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return requests.size() == 1; }));
    start.join();

    // A socket file of a program that is gone is replaced by the next holder.
    server.reset();
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    EXPECT_FALSE(InstanceServer::forward(socket, {font}));
    auto next = serve();
    std::thread later([&] { EXPECT_TRUE(InstanceServer::forward(socket, {font})); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return requests.size() == 2; }));
    later.join();
}

// A program on its way out stops listening: a start meanwhile finds nobody
// to hand over to and waits for the lock, rather than handing its files to a
// program that would not open them.
TEST_F(InstanceServerTest, AClosedServerTakesNoMoreHandOvers)
{
    auto server = serve();
    server->close();
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_FALSE(InstanceServer::forward(socket, {font}));
    // It does not listen again on its own.
    testing::processEventsUntil([] { return false; }, 1200);
    EXPECT_FALSE(fs::exists(socket));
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
