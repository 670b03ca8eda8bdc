#include "platform/facilities/net/HttpTask.h"

#include "LoopbackHttpServer.h"
#include "TestEnvironment.h"
#include "foundation/Error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <future>

namespace glyphora::net {
namespace {

using testing::LoopbackHttpServer;

HttpConfiguration loopbackConfiguration()
{
    HttpConfiguration configuration;
    configuration.allowLoopbackHttp = true;
    configuration.idleTimeout = std::chrono::seconds(5);
    configuration.totalTimeout = std::chrono::seconds(20);
    return configuration;
}

Outcome<DataResult> fetchData(const std::string& url, HttpConfiguration configuration)
{
    std::promise<Outcome<DataResult>> done;
    auto future = done.get_future();
    std::thread::id caller = std::this_thread::get_id();
    HttpRequest request;
    request.url = url;
    sendDataTask(request, configuration, [&done, caller](Outcome<DataResult> outcome) {
        EXPECT_NE(std::this_thread::get_id(), caller);
        done.set_value(std::move(outcome));
    });
    return future.get();
}

HttpError errorOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error<HttpError>& e) {
        return e.code;
    }
}

TEST(HttpTaskTest, StatusIsLeftToTheCallerAndAnEmptyBodyIsABody)
{
    LoopbackHttpServer server;
    server.route("/empty", LoopbackHttpServer::Answer(200, ""));
    server.route("/fail", LoopbackHttpServer::Answer(500, "broken"));
    struct Case {
        std::string path;
        long status;
        std::string body;
    };
    for (const Case& c : {Case{"/empty", 200, ""}, Case{"/fail", 500, "broken"}, Case{"/missing", 404, "not found"}}) {
        auto outcome = fetchData(server.baseURL() + c.path, loopbackConfiguration());
        ASSERT_EQ(outcome.index(), 0u) << c.path;
        EXPECT_EQ(std::get<0>(outcome).response.status, c.status) << c.path;
        EXPECT_EQ(std::get<0>(outcome).body, c.body) << c.path;
    }
}

TEST(HttpTaskTest, RefusesEverythingButHttpsUnlessLoopbackIsAllowed)
{
    LoopbackHttpServer server;
    server.route("/a", LoopbackHttpServer::Answer(200, "a"));
    HttpConfiguration strict;
    struct Case {
        std::string url;
        bool allowLoopback;
        HttpError error;
    };
    const Case cases[] = {
        {server.baseURL() + "/a", false, HttpError::insecureURL},
        {"http://localhost:" + server.baseURL().substr(server.baseURL().rfind(':') + 1) + "/a", true,
         HttpError::insecureURL},
        {"http://example.invalid/a", true, HttpError::insecureURL},
        {"ftp://127.0.0.1/a", true, HttpError::insecureURL},
        {"file:///etc/passwd", true, HttpError::invalidURL},
        {"", true, HttpError::invalidURL},
        {"no scheme at all", true, HttpError::invalidURL},
        {"/just/a/path", true, HttpError::invalidURL},
    };
    for (const Case& c : cases) {
        HttpConfiguration configuration = loopbackConfiguration();
        configuration.allowLoopbackHttp = c.allowLoopback;
        auto outcome = fetchData(c.url, configuration);
        ASSERT_EQ(outcome.index(), 1u) << c.url;
        EXPECT_EQ(errorOf(std::get<1>(outcome)), c.error) << c.url;
    }
    EXPECT_TRUE(server.targets().empty()) << "a refused URL made a request";
    EXPECT_NO_THROW(checkURL("https://fonts.example.org/remotes", strict));
}

TEST(HttpTaskTest, ARedirectIsFollowedOnlyToHttps)
{
    LoopbackHttpServer server;
    server.route("/target", LoopbackHttpServer::Answer(200, "secret"));
    server.route("/hop", LoopbackHttpServer::Answer::redirect(server.baseURL() + "/target"));
    auto outcome = fetchData(server.baseURL() + "/hop", loopbackConfiguration());
    ASSERT_EQ(outcome.index(), 1u);
    EXPECT_EQ(errorOf(std::get<1>(outcome)), HttpError::insecureURL);
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/hop"});
}

TEST(HttpTaskTest, ABodyOverTheCapFails)
{
    LoopbackHttpServer server;
    server.route("/big", LoopbackHttpServer::Answer(200, std::string(5000, 'x')));
    HttpConfiguration configuration = loopbackConfiguration();
    configuration.maxBodyBytes = 4096;
    auto outcome = fetchData(server.baseURL() + "/big", configuration);
    ASSERT_EQ(outcome.index(), 1u);
    EXPECT_EQ(errorOf(std::get<1>(outcome)), HttpError::bodyTooLarge);
}

TEST(HttpTaskTest, AStalledServerTimesOut)
{
    LoopbackHttpServer server;
    server.route("/stall", LoopbackHttpServer::Answer::stalling("xyz"));
    HttpConfiguration configuration = loopbackConfiguration();
    configuration.idleTimeout = std::chrono::seconds(1);
    auto outcome = fetchData(server.baseURL() + "/stall", configuration);
    ASSERT_EQ(outcome.index(), 1u);
    EXPECT_EQ(errorOf(std::get<1>(outcome)), HttpError::timedOut);
}

TEST(HttpTaskTest, NothingListeningIsATransportError)
{
    std::string url;
    {
        LoopbackHttpServer closed;
        url = closed.baseURL() + "/gone";
    }
    auto outcome = fetchData(url, loopbackConfiguration());
    ASSERT_EQ(outcome.index(), 1u);
    EXPECT_EQ(errorOf(std::get<1>(outcome)), HttpError::transport);
}

TEST(HttpTaskTest, ADownloadLivesInItsFileUntilTheCompletionReturns)
{
    LoopbackHttpServer server;
    server.route("/file", LoopbackHttpServer::Answer(200, "font bytes"));
    const auto folder = std::filesystem::temp_directory_path() / "http-task-downloads";
    std::filesystem::create_directories(folder);
    std::promise<std::pair<std::filesystem::path, std::string>> done;
    auto future = done.get_future();
    sendDownloadTask(server.baseURL() + "/file", loopbackConfiguration(), folder, [&done](Outcome<FileResult> outcome) {
        const auto& result = std::get<0>(outcome);
        std::ifstream in(result.file, std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), {});
        done.set_value({result.file, content});
    });
    auto [file, content] = future.get();
    EXPECT_EQ(content, "font bytes");
    EXPECT_EQ(file.parent_path(), folder);
    // Deleted once the completion returned.
    for (int i = 0; i < 200 && std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(std::filesystem::exists(file));
}

// An authority is trusted only from text that holds certificates and nothing
// that fails to read; a refused text adds nothing.
TEST(HttpTaskTest, TrustedAuthoritiesMustReadAsCertificates)
{
    const std::filesystem::path folder = glyphora::testing::makeTempDir("authority");
    const std::filesystem::path certificate = folder / "authority.pem";
    const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                             "-subj /CN=127.0.0.1 -keyout '" + (folder / "key.pem").string() + "' -out '" +
                             certificate.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << "the openssl tool is needed (scripts/bootstrap installs it)";
    std::ifstream input(certificate);
    const std::string pem((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    ASSERT_NE(pem.find("BEGIN CERTIFICATE"), std::string::npos);

    const std::string broken = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
    for (const std::string& text : {std::string(), std::string("not a certificate"), broken, pem + broken}) {
        try {
            addTrustedAuthorities(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Error<HttpError>& error) {
            EXPECT_EQ(error.code, HttpError::transport);
        }
    }
    EXPECT_EQ(addTrustedAuthorities(pem), 1u);
    EXPECT_EQ(addTrustedAuthorities(pem + pem), 2u);
}

TEST(HttpTaskTest, QueryItemsAreAppended)
{
    EXPECT_EQ(appendingQuery("https://h.example/remotes/v2", {{"additional", std::nullopt}, {"version", "812"}}),
              "https://h.example/remotes/v2?additional&version=812");
    EXPECT_EQ(appendingQuery("https://h.example/r?x=1", {{"static", std::nullopt}}), "https://h.example/r?x=1&static");
    EXPECT_EQ(appendingQuery("", {{"a", std::nullopt}}), std::nullopt);
    EXPECT_EQ(appendingQuery("not a url", {{"a", std::nullopt}}), std::nullopt);
}

} // namespace
} // namespace glyphora::net
