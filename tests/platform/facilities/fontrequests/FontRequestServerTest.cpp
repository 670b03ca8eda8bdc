#include "platform/facilities/fontrequests/FontRequestServer.h"

#include "FontRequestClient.h"
#include "LogFileCapture.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using glyphora::testing::askFontRequests;
namespace fs = std::filesystem;

namespace {

// A server on a socket in a fresh runtime folder, with handlers that record.
class FontRequestServerTest : public ::testing::Test {
protected:
    FontRequestServer::Options options(std::optional<PeerCredentials> peer)
    {
        FontRequestServer::Options made;
        made.socketPath = runtime / "glyphora" / "requests.sock";
        made.readTimeout = std::chrono::milliseconds(300);
        made.slice = std::chrono::milliseconds(200);
        if (peer)
            made.credentials = [peer](int) { return peer; };
        return made;
    }
    FontRequestServer::Handlers handlers()
    {
        return {[this](const FontRequest& request, const std::string& requester, pid_t) {
                    std::lock_guard lock(mutex);
                    seen.push_back("request " + request.name.value_or("-") + " " + request.family.value_or("-") + " "
                                   + requester);
                    return std::vector<std::string>{"/fonts/a.otf", "/fonts/b.ttf"};
                },
                [this](const FontRequest& request) {
                    std::lock_guard lock(mutex);
                    std::string names;
                    for (const auto& name : request.postScriptNames)
                        names += name + ";";
                    seen.push_back("activate " + names + " " + request.requestingApp.value_or("-"));
                    return request.requestingApp == "Refused" ? std::optional<std::string>("not allowed")
                                                               : std::nullopt;
                }};
    }
    std::vector<std::string> recorded()
    {
        std::lock_guard lock(mutex);
        return seen;
    }

    fs::path runtime = glyphora::testing::makeTempDir("runtime");
    // Another process of the same user.
    PeerCredentials neighbour{::getppid(), ::geteuid()};
    std::mutex mutex;
    std::vector<std::string> seen;
};

} // namespace

TEST_F(FontRequestServerTest, AnswersPingsRequestsAndActivationsOfTheSameUser)
{
    glyphora::testing::LogCapture log;
    FontRequestServer server(handlers(), options(neighbour));
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(server.start());
    const auto path = server.socketPath();

    EXPECT_EQ(askFontRequests(path, "{\"op\":\"ping\"}\n"), "{\"result\":\"pong\"}\n");
    EXPECT_EQ(askFontRequests(path, "{\"op\":\"request\",\"name\":\" Fixture-Bold\\n\",\"family\":\"F\"}\n"),
              "{\"paths\":[\"/fonts/a.otf\",\"/fonts/b.ttf\"]}\n");
    // A line ended by the end of the stream counts as well.
    EXPECT_EQ(askFontRequests(path, "{\"op\":\"request\",\"family\":\"Fixture\"}"),
              "{\"paths\":[\"/fonts/a.otf\",\"/fonts/b.ttf\"]}\n");
    EXPECT_EQ(askFontRequests(path, "{\"op\":\"activate\",\"postScriptNames\":[\"A\",\"B\"],\"requestingApp\":\"X\"}\n"),
              "{}\n");
    // A refused activation says so, with the reason.
    EXPECT_EQ(askFontRequests(path, "{\"op\":\"activate\",\"postScriptNames\":[\"A\"],\"requestingApp\":\"Refused\"}\n"),
              "{\"error\":\"refused: not allowed\"}\n");
    const auto requester = requesterName(::getppid());
    EXPECT_EQ(recorded(), (std::vector<std::string>{"request  Fixture-Bold\n F " + requester,
                                                    "request - Fixture " + requester, "activate A;B; X",
                                                    "activate A; Refused"}));
    // Each ping and each activation request is logged as it comes in.
    EXPECT_EQ(log.linesStartingWith("ping pong").size(), 1u);
    EXPECT_EQ(log.linesStartingWith("Receiving activate request, X").size(), 1u);
    EXPECT_EQ(log.linesStartingWith("Receiving activate request, Refused").size(), 1u);

    // Only the user may enter the folder; the socket goes with stop().
    struct stat info{};
    ASSERT_EQ(::stat(path.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    server.stop();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(askFontRequests(path, "{\"op\":\"ping\"}\n"), "connect failed");
}

TEST_F(FontRequestServerTest, RefusesOtherUsersMalformedLinesAndSlowPeersWithoutReachingTheHandlers)
{
    glyphora::testing::LogCapture log;
    {
        FontRequestServer server(handlers(), options(PeerCredentials{::getppid(), ::geteuid() + 1}));
        ASSERT_TRUE(server.start());
        EXPECT_EQ(askFontRequests(server.socketPath(), "{\"op\":\"ping\"}\n"),
                  "{\"error\":\"refused: another user\"}\n");
    }
    EXPECT_EQ(log.linesStartingWith("Refused font request of another user").size(), 1u);

    FontRequestServer server(handlers(), options(neighbour));
    ASSERT_TRUE(server.start());
    std::string names = "[";
    for (int i = 0; i < 1001; ++i)
        names += std::string(i ? "," : "") + "\"n\"";
    names += "]";
    struct Case {
        std::string line;
        const char* reason;
    };
    const Case cases[] = {
        {"hello\n", "not JSON"},
        {"[1,2]\n", "not an object"},
        {"{\"name\":\"x\"}\n", "no op"},
        {"{\"op\":\"delete\"}\n", "unknown op"},
        {"{\"op\":\"request\"}\n", "no name or family"},
        {"{\"op\":\"request\",\"name\":5}\n", "name is not a text"},
        {"{\"op\":\"request\",\"name\":\"" + std::string(513, 'a') + "\"}\n", "name is too long"},
        {"{\"op\":\"activate\",\"postScriptNames\":\"A\"}\n", "postScriptNames is not a list"},
        {"{\"op\":\"activate\",\"postScriptNames\":[1]}\n", "a name is not a text"},
        {"{\"op\":\"activate\",\"postScriptNames\":[\"" + std::string(513, 'a') + "\"]}\n", "a name is too long"},
        {"{\"op\":\"activate\",\"postScriptNames\":" + names + "}\n", "too many names"},
        {"{\"op\":\"activate\",\"postScriptNames\":[],\"requestingApp\":[]}\n", "requestingApp is not a text"},
        {"{\"op\":\"ping\",\"pad\":\"" + std::string(70 * 1024, 'x') + "\"}\n", "line too long"},
        {"{\"op\":\"ping\",\"pad\":" + std::string(30000, '[') + std::string(30000, ']') + "}\n",
         "nested more than 2 levels deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(askFontRequests(server.socketPath(), c.line),
                  std::string("{\"error\":\"malformed request: ") + c.reason + "\"}\n");
    }
    // A peer that never ends its line is answered after the read time.
    EXPECT_EQ(askFontRequests(server.socketPath(), "{\"op\":\"ping\"", false),
              "{\"error\":\"malformed request: no complete line in time\"}\n");
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(log.linesStartingWith("Malformed font request").size(), std::size(cases));
    // The server still serves.
    EXPECT_EQ(askFontRequests(server.socketPath(), "{\"op\":\"ping\"}\n"), "{\"result\":\"pong\"}\n");
}

TEST_F(FontRequestServerTest, OwnRequestsGetNoPathsAndASecondServerOrAForeignFolderIsRefused)
{
    // Real peer credentials: the test itself is the program's own process.
    FontRequestServer server(handlers(), options(std::nullopt));
    ASSERT_TRUE(server.start());
    EXPECT_EQ(askFontRequests(server.socketPath(), "{\"op\":\"request\",\"name\":\"A\"}\n"), "{\"paths\":[]}\n");
    EXPECT_TRUE(recorded().empty());

    FontRequestServer second(handlers(), options(neighbour));
    EXPECT_FALSE(second.start());
    EXPECT_EQ(askFontRequests(server.socketPath(), "{\"op\":\"ping\"}\n"), "{\"result\":\"pong\"}\n");
    server.stop();

    // A folder left open by someone is closed before use; a stale socket is replaced.
    fs::permissions(runtime / "glyphora", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
    ASSERT_TRUE(second.start());
    struct stat info{};
    ASSERT_EQ(::stat((runtime / "glyphora").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    second.stop();

    // A plain file in the socket's place is not removed.
    std::ofstream(runtime / "glyphora" / "requests.sock") << "keep";
    FontRequestServer third(handlers(), options(neighbour));
    EXPECT_FALSE(third.start());
    EXPECT_TRUE(fs::is_regular_file(runtime / "glyphora" / "requests.sock"));
}

TEST(FontRequestServerPaths, TheSocketLivesInTheRuntimeFolder)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        EXPECT_EQ(FontRequestServer::defaultSocketPath(), fs::path(runtime) / "glyphora" / "requests.sock");
    }
    EXPECT_EQ(requesterName(::getpid()), fs::read_symlink("/proc/self/exe").filename().string());
    EXPECT_EQ(requesterName(0), "unknown 0");
}

// A connection to the socket that sends nothing yet.
int connectTo(const fs::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    return fd;
}

// What the server answered on a connection, waiting at most the time.
std::string answerOn(int fd, std::chrono::milliseconds wait)
{
    std::string answer;
    char buffer[256];
    for (pollfd watched{fd, POLLIN, 0}; ::poll(&watched, 1, static_cast<int>(wait.count())) > 0;) {
        const auto got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    return answer;
}

// Clients that connect and send nothing delay no ping (once served one at
// a time, each waited the whole read time), and however many there are,
// they keep no ping out: past maxWaiting the one that has waited longest
// is told the server is busy and makes room.
TEST_F(FontRequestServerTest, IdleClientsDelayNoOtherAndCannotKeepOthersOut)
{
    auto made = options(neighbour);
    made.readTimeout = std::chrono::seconds(30);
    FontRequestServer server(handlers(), made);
    ASSERT_TRUE(server.start());
    const auto path = server.socketPath();
    std::vector<int> idle;
    for (int i = 0; i < 10; ++i)
        idle.push_back(connectTo(path));
    // Answered while every idle client still waits (their read time is 30 s).
    std::atomic<bool> answered = false;
    std::thread ping([&] {
        EXPECT_EQ(askFontRequests(path, "{\"op\":\"ping\"}\n"), "{\"result\":\"pong\"}\n");
        answered = true;
    });
    for (int waited = 0; waited < 100 && !answered; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(answered) << "a ping waited behind idle clients";
    ping.join();

    while (idle.size() < FontRequestServer::maxWaiting + 8)
        idle.push_back(connectTo(path));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(askFontRequests(path, "{\"op\":\"ping\"}\n"), "{\"result\":\"pong\"}\n") << i;
    // The first to come were the first to go.
    EXPECT_EQ(answerOn(idle.front(), std::chrono::seconds(10)), "{\"error\":\"busy\"}\n");
    // Stopping ends the clients' reads rather than waiting out their read time.
    server.stop();
    for (int fd : idle)
        ::close(fd);
}

// Clients that trickle their line in, a byte every half second, and come
// back at once when they are cut off: each is cut off at the end of the
// read time for its whole line however regularly its bytes come, and
// however many they are, a ping is answered meanwhile.
TEST_F(FontRequestServerTest, ClientsThatTrickleTheirLinesInAreCutOffAndKeepNoPingOut)
{
    auto made = options(neighbour);
    made.readTimeout = std::chrono::milliseconds(1500);
    FontRequestServer server(handlers(), made);
    ASSERT_TRUE(server.start());
    const auto path = server.socketPath();
    std::atomic<bool> stopping = false;
    std::mutex answersMutex;
    std::vector<std::string> trickleAnswers;
    std::vector<std::thread> tricklers;
    for (int i = 0; i < 40; ++i)
        tricklers.emplace_back([&] {
            while (!stopping) {
                const int fd = connectTo(path);
                std::string answer;
                // A byte every half second until the server answers.
                for (int sent = 0; !stopping && sent < 100; ++sent) {
                    ::send(fd, "{", 1, MSG_NOSIGNAL);
                    answer = answerOn(fd, std::chrono::milliseconds(500));
                    if (!answer.empty())
                        break;
                }
                ::close(fd);
                std::lock_guard lock(answersMutex);
                trickleAnswers.push_back(answer);
            }
        });
    // Every trickler has held its connection for a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    std::vector<std::string> pings;
    for (int i = 0; i < 20; ++i) {
        pings.push_back(askFontRequests(path, "{\"op\":\"ping\"}\n"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int waited = 0; waited < 200; ++waited) {
        std::lock_guard lock(answersMutex);
        if (trickleAnswers.size() >= 40)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    stopping = true;
    for (auto& trickler : tricklers)
        trickler.join();
    for (const auto& answer : pings)
        EXPECT_EQ(answer, "{\"result\":\"pong\"}\n");
    ASSERT_GE(trickleAnswers.size(), 40u);
    for (const auto& answer : trickleAnswers) {
        if (!answer.empty()) { // a trickler stopped by the test
            EXPECT_EQ(answer, "{\"error\":\"malformed request: no complete line in time\"}\n");
        }
    }
    server.stop();
}

// The listener waits in long slices; stopping wakes it out of the one under
// way instead of waiting it out (with an hour's slice, a stop that waited
// would never return within the test's time), and a server stopped before it
// started, or twice, is left alone.
TEST_F(FontRequestServerTest, StoppingWakesTheListenerOutOfItsSlice)
{
    FontRequestServer::Options longSlices = options(neighbour);
    longSlices.slice = std::chrono::hours(1);
    {
        FontRequestServer never(handlers(), longSlices);
        never.stop();
    }
    FontRequestServer server(handlers(), longSlices);
    ASSERT_TRUE(server.start());
    const auto path = server.socketPath();
    EXPECT_EQ(askFontRequests(path, "{\"op\":\"ping\"}\n"), "{\"result\":\"pong\"}\n");
    server.stop();
    EXPECT_FALSE(fs::exists(path));
    server.stop();
}
