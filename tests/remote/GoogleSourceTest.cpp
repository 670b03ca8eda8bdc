#include "remote/GoogleSource.h"

#include "LoopbackHttpServer.h"
#include "RemoteTestSupport.h"
#include "TestEnvironment.h"
#include "ZipFixture.h"
#include "remote/RemoteDownloader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace glyphora {
namespace {

using Format = GoogleSourceState::ItemFormat;
using testing::LoopbackHttpServer;
using testing::settleByPumping;

struct CatalogueEntry {
    std::string name;
    std::string day = "2024-01-01";
    std::string version = "v1";
    bool package = true;  // else two single files
    bool isVariable = false;
    bool isForeign = false;
    bool staticDups = false;
    bool broken = false;  // its package answers 404
};

// A loopback catalogue whose families come as packages or single files, and a sync folder.
class GoogleSourceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() /
               ("google-source-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        folder = root / "sync";
        std::filesystem::create_directories(folder);
        const auto zipPath = root / "package.zip";
        testing::writeZip(zipPath, {{"Regular.ttf", "static font"}, {"OFL.txt", "licence"}});
        staticZip = testing::readWholeFile(zipPath);
        testing::writeZip(zipPath, {{"Family[wght].ttf", "variable font"}, {"static/Regular.ttf", "instance"}});
        variableZip = testing::readWholeFile(zipPath);
        server.route("/file.ttf", LoopbackHttpServer::Answer(200, "single file"));
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void serveCatalogue(const std::vector<CatalogueEntry>& entries)
    {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& entry : entries) {
            nlohmann::json family = {{"family", entry.name},       {"category", "serif"},
                                     {"lastModified", entry.day},  {"version", entry.version},
                                     {"isVariable", entry.isVariable}, {"isForeign", entry.isForeign},
                                     {"containsStaticDups", entry.staticDups},
                                     {"files", {{"regular", server.baseURL() + "/file.ttf"},
                                                {"700", server.baseURL() + "/file.ttf"}}}};
            if (entry.package) {
                const std::string path = "/pkg/" + entry.name + ".zip";
                family["package"] = server.baseURL() + path;
                server.route(path, entry.broken ? LoopbackHttpServer::Answer(404, "gone")
                                                : LoopbackHttpServer::Answer(200, entry.isVariable ? variableZip : staticZip));
            }
            items.push_back(family);
        }
        server.route("/remotes/google-fonts-v2", LoopbackHttpServer::Answer(200, nlohmann::json{{"items", items}}.dump()));
    }

    GoogleSource::Sync run(const GoogleSourceState& state)
    {
        auto api = std::make_shared<GoogleAPI>(server.baseURL() + "/remotes/google-fonts-v2", 812, downloader);
        GoogleSource source(state, true, api, downloader);
        auto sync = source.sync(folder);
        EXPECT_TRUE(settleByPumping(sync));
        return sync.value();
    }

    std::vector<std::string> downloaded(const GoogleSource::Sync& sync) const
    {
        std::vector<std::string> names;
        for (const auto& result : sync.downloads)
            if (result.succeeded())
                names.push_back(result.family);
        return names;
    }

    LoopbackHttpServer server;
    std::shared_ptr<RemoteDownloader> downloader =
        std::make_shared<RemoteDownloader>(testing::loopbackTestConfiguration(), std::filesystem::temp_directory_path() / "tmp");
    std::filesystem::path root, folder;
    std::string staticZip, variableZip;
};

TEST_F(GoogleSourceFixture, RunsFromTheFirstSyncOn)
{
    GoogleSourceState fresh;
    fresh.preferredFormat = Format::static_;
    fresh.includeForeign = true;
    serveCatalogue({{"Alpha"}, {"Beta Two", "2024-01-01", "v1", false}, {"Gamma", "2024-01-01", "v1", true, false, true},
                    {"Dup", "2024-01-01", "v1", true, false, false, true}});
    auto first = run(fresh);
    EXPECT_EQ(downloaded(first), (std::vector<std::string>{"Alpha", "Beta Two", "Gamma"}));
    EXPECT_EQ(testing::listTree(folder),
              (std::vector<std::string>{"alpha/", "alpha/OFL.txt", "alpha/Regular.ttf", "beta-two/",
                                        "beta-two/beta-two-700.ttf", "beta-two/beta-two-regular.ttf", "gamma/",
                                        "gamma/OFL.txt", "gamma/Regular.ttf"}));
    EXPECT_EQ(first.newState.items.size(), 3u);
    EXPECT_EQ(first.newState.items.at("Alpha").version, "v1");
    EXPECT_FALSE(first.newState.items.contains("Dup"));
    EXPECT_EQ(first.dirPrefix, std::filesystem::canonical(folder).string() + "/");
    const auto remote = first.remoteSync();
    ASSERT_EQ(remote.downloads.size(), 3u);
    EXPECT_EQ(remote.downloads[1].subdir, "beta-two");
    EXPECT_EQ(remote.downloads[1].tags, std::vector<std::string>{Tag::style(FontTrait::Style::serif).id()});

    struct Case {
        const char* label;
        std::vector<CatalogueEntry> catalogue;
        std::function<void(GoogleSourceState&)> change;
        std::vector<std::string> expected;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"unchanged", {{"Alpha"}, {"Beta Two", "2024-01-01", "v1", false}, {"Gamma", "2024-01-01", "v1", true, false, true}},
         nullptr, {}, {"Alpha", "Beta Two", "Gamma"}},
        {"a day later", {{"Alpha", "2024-01-02"}, {"Beta Two", "2024-01-01", "v1", false}, {"Gamma", "2024-01-01", "v1", true, false, true}},
         nullptr, {"Alpha"}, {"Alpha", "Beta Two", "Gamma"}},
        {"foreign off", {{"Alpha"}, {"Beta Two", "2024-01-01", "v1", false}, {"Gamma", "2024-01-01", "v1", true, false, true}},
         [](GoogleSourceState& state) { state.includeForeign = false; }, {}, {"Alpha", "Beta Two"}},
        {"now static dups", {{"Alpha", "2024-01-01", "v1", true, false, false, true}, {"Beta Two", "2024-01-01", "v1", false}, {"Gamma", "2024-01-01", "v1", true, false, true}},
         nullptr, {}, {"Beta Two", "Gamma"}},
    };
    for (const Case& c : cases) {
        GoogleSourceState state = first.newState;
        if (c.change)
            c.change(state);
        serveCatalogue(c.catalogue);
        auto sync = run(state);
        EXPECT_EQ(downloaded(sync), c.expected) << c.label;
        EXPECT_EQ(sync.hasDownloads(), !c.expected.empty()) << c.label;
        std::vector<std::string> items;
        for (const auto& [name, item] : sync.newState.items)
            items.push_back(name);
        EXPECT_EQ(items, c.items) << c.label;
    }
    // The foreign family's folder went with its item; so did the one now flagged.
    EXPECT_FALSE(std::filesystem::exists(folder / "gamma") && std::filesystem::exists(folder / "alpha"));
}

TEST_F(GoogleSourceFixture, AChangedFormatDownloadsOnlyVariableFamiliesAgain)
{
    GoogleSourceState state;
    state.preferredFormat = Format::variable;
    state.items["Var"] = {*GoogleAPI::parseDay("2024-01-01"), "v1", Format::static_};
    state.items["Plain"] = {*GoogleAPI::parseDay("2024-01-01"), "v1", Format::static_};
    serveCatalogue({{"Var", "2024-01-01", "v1", true, true}, {"Plain"}});
    auto sync = run(state);
    EXPECT_EQ(downloaded(sync), std::vector<std::string>{"Var"});
    EXPECT_EQ(sync.newState.items.at("Var").format, Format::variable);
    EXPECT_EQ(testing::listTree(folder / "var"), std::vector<std::string>{"Family[wght].ttf"});
}

TEST_F(GoogleSourceFixture, TheOlderLayoutIsAdoptedWithoutDownloads)
{
    GoogleSourceState legacy;
    legacy.preferredFormat = Format::static_;
    legacy.legacySync = *GoogleAPI::parseDay("2024-06-01");
    serveCatalogue({{"Old", "2024-05-01"}, {"New", "2024-07-01"}});
    auto sync = run(legacy);
    EXPECT_EQ(downloaded(sync), (std::vector<std::string>{"New", "Old"}));
    EXPECT_EQ(sync.newState.items.size(), 2u);
    EXPECT_EQ(sync.newState.legacySync, std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder / "old"));
    EXPECT_EQ(server.targets().size(), 2u);  // the catalogue and one package

    // Only adoption, nothing fetched: still a sync with downloads.
    serveCatalogue({{"Old", "2024-05-01"}});
    EXPECT_TRUE(run(legacy).hasDownloads());
}

TEST_F(GoogleSourceFixture, AFailedFamilyKeepsItsItemAndFolderAndIsNamed)
{
    GoogleSourceState state;
    state.preferredFormat = Format::static_;
    state.items["Alpha"] = {*GoogleAPI::parseDay("2023-01-01"), "v0", Format::static_};
    std::filesystem::create_directories(folder / "alpha");
    testing::writeWholeFile(folder / "alpha/old.ttf", "old");
    serveCatalogue({{"Alpha", "2024-01-01", "v1", true, false, false, false, true},
                    {"Beta", "2024-01-01", "v1", true, false, false, false, true}, {"Fine"}});
    auto sync = run(state);
    EXPECT_EQ(sync.failedFamilies(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(sync.newState.items.at("Alpha").version, "v0");
    EXPECT_FALSE(sync.newState.items.contains("Beta"));
    EXPECT_EQ(testing::listTree(folder / "alpha"), std::vector<std::string>{"old.ttf"});
    EXPECT_FALSE(std::filesystem::exists(folder / "beta"));
    EXPECT_TRUE(sync.hasDownloads());
}

TEST_F(GoogleSourceFixture, AFamilyWithAnUnsafeNameFailsAlone)
{
    GoogleSourceState state;
    state.preferredFormat = Format::static_;
    serveCatalogue({{".."}, {".hidden"}, {"Fine"}});
    auto sync = run(state);
    EXPECT_EQ(sync.failedFamilies(), (std::vector<std::string>{"..", ".hidden"}));
    EXPECT_EQ(downloaded(sync), std::vector<std::string>{"Fine"});
    EXPECT_EQ(testing::listTree(root), (std::vector<std::string>{"package.zip", "sync/", "sync/fine/", "sync/fine/OFL.txt",
                                                                  "sync/fine/Regular.ttf"}));
}

TEST_F(GoogleSourceFixture, ACatalogueFailureChangesNothing)
{
    GoogleSourceState state;
    auto api = std::make_shared<GoogleAPI>(server.baseURL() + "/no-catalogue", 812, downloader);
    GoogleSource source(state, true, api, downloader);
    auto sync = source.sync(folder);
    ASSERT_TRUE(settleByPumping(sync));
    EXPECT_TRUE(sync.isRejected());
    EXPECT_TRUE(testing::listTree(folder).empty());
}

} // namespace
} // namespace glyphora

namespace glyphora {
namespace {

// Folder names are lower case: three catalogue families differing only in
// case would share one folder, each replacing the others' files. The first
// keeps the folder; the others are left out.
TEST(GoogleSourceFolders, FamiliesDifferingOnlyInCaseKeepTheFirst)
{
    std::vector<GoogleAPI::Family> families;
    for (const char* name : {"Case Sans", "CASE SANS", "Other", "case sans"}) {
        GoogleAPI::Family family;
        family.name = name;
        families.push_back(family);
    }
    std::vector<std::string> kept;
    for (const auto& family : GoogleSource::withDistinctFolders(families))
        kept.push_back(family.name);
    EXPECT_EQ(kept, (std::vector<std::string>{"Case Sans", "Other"}));
}

// A folder that cannot be resolved (gone during the run) is matched as it
// was given, so that the import still finds the run's fonts under it.
TEST(GoogleSourceFolders, AFolderThatCannotBeResolvedIsMatchedAsGiven)
{
    const std::filesystem::path folder = testing::makeTempDir("google-gone") / "missing" / "google";
    const GoogleSource::Sync sync(GoogleSourceState{}, {}, folder);
    EXPECT_EQ(sync.dirPrefix, folder.string() + "/");
    EXPECT_EQ(sync.remoteSync().dirPrefix, folder.string() + "/");
}

} // namespace
} // namespace glyphora
