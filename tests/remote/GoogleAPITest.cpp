#include "remote/GoogleAPI.h"

#include "LoopbackHttpServer.h"
#include "RemoteTestSupport.h"
#include "remote/RemoteDownloader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace glyphora {
namespace {

using Format = GoogleSourceState::ItemFormat;
using testing::errorCode;
using testing::LoopbackHttpServer;
using testing::settleByPumping;

nlohmann::json catalogueFamily(const std::string& name)
{
    return {{"family", name},
            {"category", "serif"},
            {"lastModified", "2024-03-05"},
            {"version", "v2"},
            {"files", {{"regular", "https://cdn.example/" + name + ".ttf"}}}};
}

std::optional<GoogleAPI::APIError> parseError(const std::string& body)
{
    try {
        GoogleAPI::extractFamilies(body);
    } catch (const Error<GoogleAPI::APIError>& error) {
        return error.code;
    }
    return std::nullopt;
}

TEST(GoogleAPITest, QueryTextsNameFormatForeignAndVersion)
{
    GoogleAPI api("https://catalogue.example/remotes/google-fonts-v2", 812, nullptr);
    struct Case {
        Format format;
        bool foreign;
        std::string query;
    };
    for (const Case& c : {Case{Format::full, true, "additional&foreign&static&variable&version=812"},
                          Case{Format::static_, false, "additional&static&version=812"},
                          Case{Format::variable, false, "additional&variable&version=812"}})
        EXPECT_EQ(api.url(c.format, c.foreign), "https://catalogue.example/remotes/google-fonts-v2?" + c.query);
}

// The catalogue's address may name only its server: the client adds the
// catalogue's path. An address with a path is the endpoint itself.
TEST(GoogleAPITest, AServerAddressGetsTheCataloguesPath)
{
    const std::pair<std::string, std::string> cases[] = {
        {"https://catalogue.example", "https://catalogue.example/remotes/google-fonts-v2"},
        {"https://catalogue.example/", "https://catalogue.example/remotes/google-fonts-v2"},
        {"https://catalogue.example:8443", "https://catalogue.example:8443/remotes/google-fonts-v2"},
        {"https://catalogue.example/remotes/google-fonts-v2", "https://catalogue.example/remotes/google-fonts-v2"},
        {"https://mirror.example/fonts/list", "https://mirror.example/fonts/list"},
        {"", ""},
        {"not a url", "not a url"},
    };
    for (const auto& [base, expected] : cases)
        EXPECT_EQ(GoogleAPI::endpoint(base), expected) << base;
}

TEST(GoogleAPITest, DecodesFamiliesWithTheirDefaults)
{
    EXPECT_TRUE(GoogleAPI::extractFamilies(R"({"items":[]})").empty());

    nlohmann::json second = catalogueFamily("Beta");
    second["package"] = "https://cdn.example/beta.zip";
    second["isVariable"] = true;
    second["isForeign"] = true;
    second["containsStaticDups"] = true;
    second["somethingNew"] = {1, 2};
    nlohmann::json first = catalogueFamily("Alpha");
    first["package"] = nullptr;
    const auto families = GoogleAPI::extractFamilies(nlohmann::json{{"items", {first, second}}}.dump());
    ASSERT_EQ(families.size(), 2u);
    EXPECT_EQ(families[0].name, "Alpha");
    EXPECT_EQ(families[0].package, std::nullopt);
    EXPECT_FALSE(families[0].isVariable || families[0].isForeign || families[0].containsStaticDups);
    EXPECT_EQ(families[0].modified, Date(std::chrono::sys_days(std::chrono::year(2024) / 3 / 5)));
    EXPECT_EQ(families[0].files.at("regular"), "https://cdn.example/Alpha.ttf");
    EXPECT_EQ(families[1].package, "https://cdn.example/beta.zip");
    EXPECT_TRUE(families[1].isVariable && families[1].isForeign && families[1].containsStaticDups);
}

TEST(GoogleAPITest, OneBadFamilyRejectsTheWholeDocument)
{
    auto withFamily = [](const nlohmann::json& bad) {
        nlohmann::json items = nlohmann::json::array();
        for (int i = 0; i < 1000; ++i)
            items.push_back(catalogueFamily("F" + std::to_string(i)));
        items.insert(items.begin() + 500, bad);
        return nlohmann::json{{"items", items}}.dump();
    };
    auto changed = [](const char* key, nlohmann::json value) {
        nlohmann::json family = catalogueFamily("Bad");
        if (value.is_discarded())
            family.erase(key);
        else
            family[key] = value;
        return family;
    };
    const nlohmann::json removed = nlohmann::json(nlohmann::json::value_t::discarded);
    struct Case {
        const char* label;
        std::string body;
    };
    const Case cases[] = {
        {"numeric version", withFamily(changed("version", 3))},
        {"time of day", withFamily(changed("lastModified", "2024-03-05T10:00:00Z"))},
        {"impossible day", withFamily(changed("lastModified", "2024-02-30"))},
        {"day past the clock's range", withFamily(changed("lastModified", "4046-12-31"))},
        {"day before the clock's range", withFamily(changed("lastModified", "1600-01-01"))},
        {"no files", withFamily(changed("files", removed))},
        {"no family", withFamily(changed("family", removed))},
        {"null category", withFamily(changed("category", nullptr))},
        {"boolean as text", withFamily(changed("isVariable", "true"))},
        {"package as number", withFamily(changed("package", 1))},
        {"file URL as number", withFamily(changed("files", {{"regular", 1}}))},
        {"no items", R"({"families":[]})"},
        {"items not an array", R"({"items":{}})"},
        {"not JSON", "<html>"},
        {"top level array", "[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseError(c.body), GoogleAPI::APIError::parseFail) << c.label;
    EXPECT_EQ(parseError(std::string(GoogleAPI::maxCatalogueBytes + 1, ' ')), GoogleAPI::APIError::parseFail);
}

// Members the reader ignores still cost their tree: a catalogue nested deep
// or holding millions of values is refused before it is built (32 MiB of
// them once took 2.5 GB).
TEST(GoogleAPITest, DeepOrCrowdedCataloguesAreRefused)
{
    std::string zeros;
    for (int i = 0; i < 3'000'000; ++i)
        zeros += i ? ",0" : "0";
    const std::string deep = R"({"items":[],"extra":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string crowded = R"({"items":[],"extra":[)" + zeros + "]}";
    EXPECT_EQ(parseError(deep), GoogleAPI::APIError::parseFail);
    EXPECT_EQ(parseError(crowded), GoogleAPI::APIError::parseFail);
    EXPECT_EQ(parseError(R"({"items":[],"extra":[[[1]]]})"), std::nullopt);
}

class GoogleAPIServerTest : public ::testing::Test {
protected:
    std::shared_ptr<RemoteDownloader> downloader =
        std::make_shared<RemoteDownloader>(testing::loopbackTestConfiguration());
    LoopbackHttpServer server;
};

TEST_F(GoogleAPIServerTest, FetchesTheCatalogueFromTheServer)
{
    server.route("/remotes/google-fonts-v2",
                 LoopbackHttpServer::Answer(200, nlohmann::json{{"items", {catalogueFamily("Alpha")}}}.dump()));
    GoogleAPI api(server.baseURL() + "/remotes/google-fonts-v2", 812, downloader);
    auto families = api.getRemoteFamilies(Format::static_, false);
    ASSERT_TRUE(settleByPumping(families));
    ASSERT_TRUE(families.isFulfilled());
    ASSERT_EQ(families.value().size(), 1u);
    EXPECT_EQ(families.value()[0].name, "Alpha");
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/remotes/google-fonts-v2?additional&static&version=812"});
}

TEST_F(GoogleAPIServerTest, AServerAddressAloneReachesTheCatalogue)
{
    server.route("/remotes/google-fonts-v2",
                 LoopbackHttpServer::Answer(200, nlohmann::json{{"items", {catalogueFamily("Alpha")}}}.dump()));
    GoogleAPI api(server.baseURL(), 812, downloader);
    auto families = api.getRemoteFamilies(Format::static_, false);
    ASSERT_TRUE(settleByPumping(families));
    ASSERT_TRUE(families.isFulfilled());
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/remotes/google-fonts-v2?additional&static&version=812"});
}

TEST_F(GoogleAPIServerTest, ANotFoundAnswerIsTheDownloadersError)
{
    GoogleAPI api(server.baseURL() + "/nothing-here", 812, downloader);
    auto families = api.getRemoteFamilies(Format::full, true);
    ASSERT_TRUE(settleByPumping(families));
    EXPECT_EQ(errorCode<RemoteDownloader::DownloadError>(families.error()),
              RemoteDownloader::DownloadError::unexpectedResponse);
}

TEST_F(GoogleAPIServerTest, ABadBaseURLFailsWithoutARequest)
{
    const std::string port = server.baseURL().substr(server.baseURL().rfind(':') + 1);
    for (const std::string& base : {std::string(), std::string("not a url"), "http://localhost:" + port + "/r",
                                   "ftp://127.0.0.1:" + port + "/r"}) {
        GoogleAPI api(base, 812, downloader);
        auto families = api.getRemoteFamilies(Format::full, true);
        ASSERT_TRUE(families.isSettled()) << base;
        EXPECT_EQ(errorCode<GoogleAPI::APIError>(families.error()), GoogleAPI::APIError::invalidURL) << base;
    }
    EXPECT_TRUE(server.targets().empty());
}

} // namespace
} // namespace glyphora
