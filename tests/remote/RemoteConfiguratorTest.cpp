// The remote location's options as the user changes them: the Sync Options
// rows and their confirmations over a real marker file, the destination
// rules of the set-up dialog, the remote it hands over, and the hold on the
// folder shown.

#include "MemoryLocations.h"
#include "TestEnvironment.h"
#include "ZipFixture.h"
#include "foundation/FolderHold.h"
#include "remote/RemoteConfigurator.h"
#include "remote/RemoteDownloader.h"
#include "remote/RemoteManager.h"

#include "ScriptedAlerts.h"

#include <gtest/gtest.h>

#include <deque>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using Format = GoogleSourceState::ItemFormat;

// Writes the file, making its folders first.
void writeInto(const fs::path& file, const std::string& content)
{
    fs::create_directories(file.parent_path());
    testing::writeWholeFile(file, content);
}

struct RecordingImporter final : RemoteImporter {
    std::vector<std::pair<Remote, fs::path>> imported;
    std::vector<std::string> refreshed;
    void importRemote(const Remote& remote, const fs::path& folder) override { imported.emplace_back(remote, folder); }
    void refreshRemote(const Tag& location) override { refreshed.push_back(location.id()); }
};

GoogleSourceState syncedState()
{
    GoogleSourceState state;
    state.preferredFormat = Format::variable;
    state.includeForeign = false;
    state.items["Alpha"] = {Date(std::chrono::seconds(1'700'000'000)), "v3", Format::variable};
    state.legacySync = Date(std::chrono::seconds(1'600'000'000));
    return state;
}

void writeMarker(const fs::path& folder, const GoogleSourceState& state, Date lastSync)
{
    DirMeta marker;
    marker.remote = Remote{Remote::RemoteType::Google, lastSync, std::make_shared<const GoogleSourceState>(state)};
    DirMetaManager().write(marker, folder);
}

class RemoteConfiguratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testing::makeTempDir("remote-configurator");
        remoteFolder = root / "remote";
        plainFolder = root / "plain";
        fs::create_directories(remoteFolder);
        fs::create_directories(plainFolder);
        writeMarker(remoteFolder, syncedState(), lastSync);
        locations->storeLocations({{remoteFolder, DirectoryOptions(7), "Google"}, {plainFolder, DirectoryOptions(7), std::nullopt}});
        manager = std::make_shared<RemoteManager>(RemoteManager::Settings{}, std::make_shared<RemoteDownloader>(),
                                                  DirMetaManager{}, locations);
        configurator = std::make_shared<RemoteConfigurator>(manager, alerts, importer);
    }

    std::string marker() const { return testing::readWholeFile(DirMetaManager().url(remoteFolder)); }
    GoogleSourceState state() const { return manager->googleState(remoteFolder); }
    MenuItemDescriptor row(const std::string& data) const
    {
        const std::optional<MenuItems> menu = configurator->remoteMenu(googleTag);
        if (menu)
            for (const auto& item : *menu)
                if (item.data == data)
                    return item;
        ADD_FAILURE() << "no row " << data;
        return {};
    }

    const Date lastSync = Date(std::chrono::seconds(1'750'000'000));
    const Tag googleTag = Tag::fromDirectoryPath("Google");
    fs::path root, remoteFolder, plainFolder;
    std::shared_ptr<testing::MemoryLocations> locations = std::make_shared<testing::MemoryLocations>();
    std::shared_ptr<RemoteManager> manager;
    std::shared_ptr<glyphora::testing::ScriptedAlerts> alerts = std::make_shared<glyphora::testing::ScriptedAlerts>();
    std::shared_ptr<RecordingImporter> importer = std::make_shared<RecordingImporter>();
    std::shared_ptr<RemoteConfigurator> configurator;
};

TEST_F(RemoteConfiguratorTest, TheMenuShowsTheMarkersOptionsAndOnlyForTheRemoteLocation)
{
    const auto menu = configurator->remoteMenu(googleTag);
    ASSERT_TRUE(menu);
    std::vector<std::pair<std::string, std::optional<bool>>> rows;
    for (const auto& item : *menu)
        rows.emplace_back(item.isSeparator() ? "-" : item.title, item.checked);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::optional<bool>>>{
                        {"Prefer Static Fonts", false},
                        {"Prefer Variable Fonts", true},
                        {"Download All", false},
                        {"-", std::nullopt},
                        {"Additional Language Fonts", false}}));
    EXPECT_FALSE(configurator->remoteMenu(Tag::fromDirectoryPath(plainFolder.string())));
    EXPECT_FALSE(configurator->remoteMenu(Tag::fromDirectoryPath("nowhere")));
    // A marker that cannot be read shows no options either.
    testing::writeWholeFile(DirMetaManager().url(remoteFolder), "{\"remote\":");
    EXPECT_FALSE(configurator->remoteMenu(googleTag));
}

TEST_F(RemoteConfiguratorTest, CancelLeavesTheMarkerByteForByteAndContinueChangesOneOption)
{
    const std::string before = marker();
    alerts->answer(AlertResponse::secondButton);
    alerts->answer(AlertResponse::secondButton);
    configurator->choose(googleTag, row("format:full"));
    configurator->choose(googleTag, row("includeForeign"));
    EXPECT_EQ(marker(), before);
    EXPECT_TRUE(importer->refreshed.empty());
    ASSERT_EQ(alerts->shown().size(), 2u);
    EXPECT_EQ(alerts->shown()[0].messageText, "Are you sure you want to change the sync options?");
    EXPECT_EQ(alerts->shown()[0].buttons, (std::vector<std::string>{"Continue", "Cancel"}));

    struct Case {
        const char* data;
        std::function<void(GoogleSourceState&)> expected;
    };
    const Case cases[] = {
        {"format:full", [](GoogleSourceState& s) { s.preferredFormat = Format::full; }},
        // The row showed no check mark: the option turns on.
        {"includeForeign", [](GoogleSourceState& s) { s.includeForeign = true; }},
        // The checked format again still asks and syncs.
        {"format:full", [](GoogleSourceState& s) { s.includeForeign = true; }},
        {"format:static", [](GoogleSourceState& s) { s.preferredFormat = Format::static_; }},
        // Now checked: it turns off.
        {"includeForeign", [](GoogleSourceState& s) { s.includeForeign = false; }},
    };
    GoogleSourceState expected = syncedState();
    std::size_t refreshes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const MenuItemDescriptor chosen = row(c.data);
        c.expected(expected);
        configurator->choose(googleTag, chosen);
        EXPECT_EQ(state(), expected);
        EXPECT_EQ(DirMetaManager().remote(remoteFolder).lastSync, lastSync);
        EXPECT_EQ(importer->refreshed.size(), ++refreshes);
    }
    EXPECT_EQ(importer->refreshed.back(), "//Google");
}

TEST_F(RemoteConfiguratorTest, AnOptionThatCannotBeWrittenIsToldAndNothingSyncs)
{
    const MenuItemDescriptor chosen = row("format:static");
    fs::remove_all(remoteFolder);
    configurator->choose(googleTag, chosen);
    ASSERT_EQ(alerts->shown().size(), 2u);
    EXPECT_EQ(alerts->shown()[1].messageText, "Could not change the sync options");
    EXPECT_TRUE(importer->refreshed.empty());
    EXPECT_FALSE(fs::exists(remoteFolder));
}

TEST_F(RemoteConfiguratorTest, Suitability)
{
    const fs::path defaultFolder = root / "default";
    struct Case {
        const char* label;
        std::function<std::optional<fs::path>()> make;
        bool suitable;
    };
    const Case cases[] = {
        {"no folder", [] { return std::optional<fs::path>(); }, false},
        {"empty", [&] { fs::create_directories(root / "empty"); return std::optional<fs::path>(root / "empty"); }, true},
        {"only hidden files",
         [&] {
             writeInto(root / "hidden" / ".directory", "x");
             return std::optional<fs::path>(root / "hidden");
         },
         true},
        {"fonts and a remote marker", [&] {
             writeInto(remoteFolder / "a.ttf", "font");
             return std::optional<fs::path>(remoteFolder);
         },
         true},
        {"fonts without marker",
         [&] {
             writeInto(root / "fonts" / "a.ttf", "font");
             return std::optional<fs::path>(root / "fonts");
         },
         false},
        {"fonts and a damaged marker",
         [&] {
             writeInto(root / "damaged" / "a.ttf", "font");
             writeInto(DirMetaManager().url(root / "damaged"), "{");
             return std::optional<fs::path>(root / "damaged");
         },
         false},
        {"the default folder with files",
         [&] {
             writeInto(defaultFolder / "a.ttf", "font");
             return std::optional<fs::path>(defaultFolder);
         },
         true},
        {"a folder that is not there", [&] { return std::optional<fs::path>(root / "missing"); }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoteConfigurator::isSuitableDestination(c.make(), defaultFolder), c.suitable) << c.label;
}

TEST_F(RemoteConfiguratorTest, AnUnsuitableDestinationGetsASubfolder)
{
    const fs::path home = root / "home";
    writeInto(home / "notes.txt", "mine");
    EXPECT_EQ(RemoteConfigurator::destination(home, std::nullopt), home / "Google Fonts");
    // A "Google Fonts" of the user's own with files in it is left alone too.
    writeInto(home / "Google Fonts" / "mine.ttf", "font");
    EXPECT_EQ(RemoteConfigurator::destination(home, std::nullopt), home / "Google Fonts 2");
    // One that is already the remote location is used again.
    writeMarker(home / "Google Fonts", GoogleSourceState{}, Date{});
    EXPECT_EQ(RemoteConfigurator::destination(home, std::nullopt), home / "Google Fonts");
    EXPECT_EQ(RemoteConfigurator::destination(remoteFolder, std::nullopt), remoteFolder);

    // Handing it over makes the subfolder; the user's file stays where it was.
    const fs::path other = root / "other";
    writeInto(other / "notes.txt", "mine");
    ASSERT_TRUE(configurator->applySyncOptions(Format::static_, false, other));
    ASSERT_EQ(importer->imported.size(), 1u);
    EXPECT_EQ(importer->imported[0].second, other / "Google Fonts");
    EXPECT_TRUE(fs::is_directory(other / "Google Fonts"));
    EXPECT_EQ(testing::readWholeFile(other / "notes.txt"), "mine");
}

TEST_F(RemoteConfiguratorTest, TheRemoteHandedOver)
{
    const fs::path fresh = root / "fresh";
    fs::create_directories(fresh);
    ASSERT_TRUE(configurator->applySyncOptions(Format::static_, false, fresh));
    ASSERT_TRUE(configurator->applySyncOptions(Format::full, true, remoteFolder));
    EXPECT_FALSE(configurator->applySyncOptions(Format::variable, false, std::nullopt));
    ASSERT_EQ(importer->imported.size(), 2u);

    // A new folder: the dialog's defaults, never synced.
    const Remote& first = importer->imported[0].first;
    EXPECT_EQ(first.type, Remote::RemoteType::Google);
    EXPECT_EQ(first.lastSync, Date{});
    GoogleSourceState defaults;
    defaults.preferredFormat = Format::static_;
    defaults.includeForeign = false;
    EXPECT_EQ(dynamic_cast<const GoogleSourceState&>(*first.state), defaults);

    // A folder that is a remote location already keeps its items, legacy date and last sync.
    const Remote& second = importer->imported[1].first;
    EXPECT_EQ(second.lastSync, lastSync);
    GoogleSourceState kept = syncedState();
    kept.preferredFormat = Format::full;
    kept.includeForeign = true;
    EXPECT_EQ(dynamic_cast<const GoogleSourceState&>(*second.state), kept);
    // Nothing is written before the import.
    EXPECT_FALSE(fs::exists(DirMetaManager().url(fresh)));

    // Without an importer nothing is handed over.
    RemoteConfigurator alone(manager, alerts, std::weak_ptr<RemoteImporter>());
    EXPECT_FALSE(alone.applySyncOptions(Format::static_, false, fresh));
}

TEST(FolderHold, MovesItsCountAndClosesAccessAtZero)
{
    struct RecordingBackend final : FileAccessBackend {
        std::vector<fs::path> stopped;
        bool startAccessing(const fs::path&, FileAccessScope) override { return true; }
        void stopAccessing(const fs::path& path) override { stopped.push_back(path); }
    };
    auto backend = std::make_shared<RecordingBackend>();
    auto accessor = std::make_shared<FileAccessor>(backend);
    const fs::path a = "/fonts/A", b = "/fonts/B";
    accessor->markAccessed(b); // someone else holds B as well

    FolderHold hold(accessor);
    hold.set(a);
    hold.set(a); // the same folder twice changes no count
    EXPECT_EQ(accessor->holderCount(a), 1);
    hold.set(b);
    EXPECT_EQ(accessor->holderCount(a), 0);
    EXPECT_EQ(accessor->holderCount(b), 2);
    EXPECT_EQ(backend->stopped, std::vector<fs::path>{a});
    hold.set(std::nullopt);
    EXPECT_EQ(accessor->holderCount(b), 1);
    EXPECT_EQ(backend->stopped, std::vector<fs::path>{a}); // B stays open for its other holder
    EXPECT_FALSE(hold.folder());
}

} // namespace
} // namespace glyphora
