#include "locations/DirMetaManager.h"

#include "foundation/Error.h"
#include "locations/GoogleSourceState.h"

#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <chrono>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

using namespace glyphora;
using glyphora::testing::LogCapture;
using glyphora::testing::makeTempDir;
using glyphora::testing::readFile;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

using MetaError = DirMetaManager::MetaError;

Date at(double seconds) { return stored::fromSeconds(seconds); }

std::shared_ptr<const GoogleSourceState> googleState(GoogleSourceState::ItemFormat format)
{
    GoogleSourceState state;
    state.preferredFormat = format;
    state.includeForeign = false;
    state.items["Roboto"] = {at(1700000000.25), "v3.008", GoogleSourceState::ItemFormat::variable};
    state.items["Lora"] = {at(1600000000), "v2", GoogleSourceState::ItemFormat::static_};
    return std::make_shared<const GoogleSourceState>(std::move(state));
}

template <typename F>
std::optional<MetaError> metaError(F&& call)
{
    try {
        call();
    } catch (const Error<MetaError>& error) {
        return error.code;
    }
    return std::nullopt;
}

const GoogleSourceState& googleOf(const Remote& remote)
{
    return dynamic_cast<const GoogleSourceState&>(*remote.state);
}

class DirMetaManagerTest : public ::testing::Test {
protected:
    DirMetaManager manager;
    fs::path folder = makeTempDir("remote");

    void writeMarker(const std::string& text) { writeFile(folder / ".glyphora-location", text); }
};

} // namespace

TEST_F(DirMetaManagerTest, AWrittenMarkerReadsBackWithItsFractionsAndWithoutAbsentKeys)
{
    DirMeta meta;
    meta.remote = Remote{Remote::RemoteType::Google, at(1712345678.125), googleState(GoogleSourceState::ItemFormat::full)};
    manager.write(meta, folder);

    const json written = json::parse(readFile(folder / ".glyphora-location"));
    EXPECT_EQ(written["description"], "Glyphora app imported location");
    EXPECT_EQ(written["version"], 1);
    EXPECT_EQ(written["remote"]["type"], "Google");
    EXPECT_TRUE(written["remote"]["lastSync"].is_number_float());
    EXPECT_DOUBLE_EQ(written["remote"]["lastSync"].get<double>(), 1712345678.125);
    EXPECT_FALSE(written["remote"]["state"].contains("legacySync"));
    EXPECT_EQ(written["remote"]["state"]["items"]["Lora"]["format"], "static");
    EXPECT_EQ(readFile(folder / ".glyphora-location").find('\n'), std::string::npos) << "compact";

    Remote remote = manager.remote(folder);
    EXPECT_EQ(remote.type, Remote::RemoteType::Google);
    EXPECT_EQ(remote.lastSync, at(1712345678.125));
    EXPECT_EQ(googleOf(remote), *googleState(GoogleSourceState::ItemFormat::full));
    EXPECT_TRUE(manager.hasRemote(folder));
    EXPECT_EQ(manager.remoteType(folder), "Google");

    // Nothing but the marker is left in the folder, readable as the folder's other files.
    std::vector<fs::path> entries{fs::directory_iterator(folder), fs::directory_iterator()};
    EXPECT_THAT(entries, ElementsAre(folder / ".glyphora-location"));
    struct stat attributes {};
    ASSERT_EQ(::stat((folder / ".glyphora-location").c_str(), &attributes), 0);
    EXPECT_EQ(attributes.st_mode & 0777, 0644u);
}

TEST_F(DirMetaManagerTest, MarkersAsOtherVersionsOrHandsLeaveThem)
{
    const std::string state = R"("state":{"preferredFormat":"variable","items":{"A":{"updated":5.5,"version":"1","format":"full"}}})";
    struct Case {
        const char* label;
        std::string text;
        bool readable;
        bool remote;
    };
    const Case cases[] = {
        {"another version, no remote", R"({"description":"Something else","version":7})", true, false},
        {"null remote", R"({"description":"d","version":1,"remote":null})", true, false},
        {"unknown keys", R"({"extra":[1,2],"description":"d","version":1,"remote":{"type":"Google","lastSync":1,"x":0,)" +
                             state + "}}", true, true},
        {"no description", R"({"version":1})", false, false},
        {"no version", R"({"description":"d"})", false, false},
        {"version not whole", R"({"description":"d","version":1.5})", false, false},
        {"another remote type", R"({"description":"d","version":1,"remote":{"type":"Other","lastSync":1,)" + state + "}}",
         false, false},
        {"no lastSync", R"({"description":"d","version":1,"remote":{"type":"Google",)" + state + "}}", false, false},
        {"lastSync as text", R"({"description":"d","version":1,"remote":{"type":"Google","lastSync":"2024-01-01",)" +
                                 state + "}}", false, false},
        {"no state", R"({"description":"d","version":1,"remote":{"type":"Google","lastSync":1}})", false, false},
        {"no items", R"({"description":"d","version":1,"remote":{"type":"Google","lastSync":1,"state":{"preferredFormat":"full"}}})",
         false, false},
        {"unknown format", R"({"description":"d","version":1,"remote":{"type":"Google","lastSync":1,"state":{"preferredFormat":"huge","items":{}}}})",
         false, false},
        {"item without version", R"({"description":"d","version":1,"remote":{"type":"Google","lastSync":1,"state":{"preferredFormat":"full","items":{"A":{"updated":1,"format":"full"}}}}})",
         false, false},
        {"not an object", R"([1,2])", false, false},
        {"empty", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeMarker(c.text);
        EXPECT_EQ(manager.hasRemote(folder), c.remote);
        EXPECT_EQ(manager.remoteType(folder).has_value(), c.remote);
        if (!c.readable) {
            EXPECT_EQ(metaError([&] { manager.read(folder); }), MetaError::malformed);
            EXPECT_EQ(metaError([&] { manager.remote(folder); }), MetaError::malformed);
        } else if (!c.remote) {
            EXPECT_EQ(metaError([&] { manager.read(folder); }), std::nullopt);
            EXPECT_EQ(metaError([&] { manager.remote(folder); }), MetaError::couldNotGetRemoteMeta);
        }
    }
    writeMarker(R"({"description":"Something else","version":7})");
    EXPECT_EQ(manager.read(folder).version, 7);
}

TEST_F(DirMetaManagerTest, OptionalStateKeysReadWithTheirDefaults)
{
    writeMarker(R"({"description":"d","version":1,"remote":{"type":"Google","lastSync":1700000000.5,"state":)"
                R"({"preferredFormat":"static","includeForeign":null,"legacySync":null,"items":{}}}})");
    auto remote = manager.remote(folder);
    EXPECT_EQ(remote.lastSync, at(1700000000.5));
    EXPECT_TRUE(googleOf(remote).includeForeign);
    EXPECT_FALSE(googleOf(remote).legacySync);
    EXPECT_EQ(googleOf(remote).preferredFormat, GoogleSourceState::ItemFormat::static_);

    writeMarker(R"({"description":"d","version":1,"remote":{"type":"Google","lastSync":3,"state":)"
                R"({"preferredFormat":"full","includeForeign":false,"legacySync":1500000000.75,"items":{}}}})");
    remote = manager.remote(folder);
    EXPECT_FALSE(googleOf(remote).includeForeign);
    EXPECT_EQ(googleOf(remote).legacySync, at(1500000000.75));
    manager.write(DirMeta{std::string(DirMeta::appDescription), 1, remote}, folder);
    EXPECT_DOUBLE_EQ(json::parse(readFile(folder / ".glyphora-location"))["remote"]["state"]["legacySync"].get<double>(),
                     1500000000.75);
}

// A marker is small: one nested deep or holding millions of values in a
// member the reader ignores is refused before its tree is built (a deep
// 16 MiB marker once held the program for seconds at 1.4 GB).
TEST_F(DirMetaManagerTest, DeepOrCrowdedMarkersAreRefused)
{
    std::string zeros;
    for (int i = 0; i < 1'200'000; ++i)
        zeros += i ? ",0" : "0";
    const std::string head = R"({"description":"d","version":7,"extra":)";
    for (const auto& text : {head + std::string(100000, '[') + std::string(100000, ']') + "}", head + "[" + zeros + "]}"}) {
        writeMarker(text);
        EXPECT_EQ(metaError([&] { manager.read(folder); }), MetaError::malformed);
    }
    writeMarker(head + "[[1]]}");
    EXPECT_EQ(manager.read(folder).version, 7);
}

// A hand-made last sync beyond the clock's range reads clamped, never wrapped
// into the past by an undefined conversion.
TEST_F(DirMetaManagerTest, OutOfRangeLastSyncIsClamped)
{
    for (const char* seconds : {"1e300", "-1e300", "1e19"}) {
        SCOPED_TRACE(seconds);
        writeMarker(std::string(R"({"description":"d","version":1,"remote":{"type":"Google","lastSync":)") + seconds +
                    R"(,"state":{"preferredFormat":"full","items":{}}}})");
        const Remote remote = manager.remote(folder);
        const double read = stored::toSeconds(remote.lastSync);
        EXPECT_DOUBLE_EQ(std::fabs(read), stored::maxDateSeconds);
        EXPECT_EQ(read > 0, seconds[0] != '-');
    }
}

TEST_F(DirMetaManagerTest, AFolderWithoutAMarkerHasNoRemote)
{
    LogCapture log;
    EXPECT_FALSE(manager.hasRemote(folder));
    EXPECT_EQ(manager.remoteType(folder), std::nullopt);
    try {
        manager.remote(folder);
        FAIL() << "did not throw";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT);
    }
    EXPECT_THAT(log.linesStartingWith("Damaged location marker"), IsEmpty());
    EXPECT_THAT(log.linesStartingWith("Could not read location marker"), IsEmpty());
}

TEST_F(DirMetaManagerTest, ATruncatedMarkerIsReportedAndNotTrusted)
{
    DirMeta meta;
    meta.remote = Remote{Remote::RemoteType::Google, at(1), googleState(GoogleSourceState::ItemFormat::variable)};
    manager.write(meta, folder);
    const fs::path marker = folder / ".glyphora-location";
    fs::resize_file(marker, fs::file_size(marker) - 7);

    LogCapture log;
    EXPECT_EQ(metaError([&] { manager.read(folder); }), MetaError::malformed);
    EXPECT_FALSE(manager.hasRemote(folder));
    EXPECT_EQ(manager.remoteType(folder), std::nullopt);
    EXPECT_EQ(metaError([&] { manager.updatedRemote(folder, [](const RemoteState&) { return nullptr; }); }),
              MetaError::couldNotGetRemoteMeta);
    EXPECT_THAT(log.linesStartingWith("Damaged location marker, " + marker.string()), SizeIs(2));
    // Reading never repairs or removes it.
    EXPECT_TRUE(fs::exists(marker));
}

TEST_F(DirMetaManagerTest, WhatIsNotAMarkerFileIsRefusedWithoutReadingIt)
{
    const fs::path marker = folder / ".glyphora-location";
    ASSERT_EQ(::mkfifo(marker.c_str(), 0644), 0);
    EXPECT_EQ(metaError([&] { manager.read(folder); }), MetaError::malformed);
    fs::remove(marker);

    fs::create_directory(marker);
    EXPECT_EQ(metaError([&] { manager.read(folder); }), MetaError::malformed);
    fs::remove(marker);

    // Far larger than any marker: refused by its size (a sparse file costs no disk).
    writeMarker("{");
    fs::resize_file(marker, DirMetaManager::maxFileSize + 1);
    EXPECT_EQ(metaError([&] { manager.read(folder); }), MetaError::malformed);
}

TEST_F(DirMetaManagerTest, WritingReplacesTheWholeMarkerOrNothing)
{
    writeMarker(R"({"description":"Older program","version":3,"remote":null,"extra":true})");
    DirMeta meta;
    meta.remote = Remote{Remote::RemoteType::Google, at(2), googleState(GoogleSourceState::ItemFormat::full)};
    manager.write(meta, folder);
    const json written = json::parse(readFile(folder / ".glyphora-location"));
    EXPECT_EQ(written["description"], "Glyphora app imported location");
    EXPECT_EQ(written["version"], 1);
    EXPECT_FALSE(written.contains("extra"));

    // The rename cannot replace a folder: the write fails with the system's
    // error, leaves what was there and no temporary file.
    fs::path blocked = makeTempDir("blocked");
    fs::create_directory(blocked / ".glyphora-location");
    writeFile(blocked / ".glyphora-location/keep", "x");
    try {
        manager.write(meta, blocked);
        FAIL() << "did not throw";
    } catch (const std::system_error& error) {
        EXPECT_NE(error.code().value(), 0);
    }
    std::vector<fs::path> entries{fs::directory_iterator(blocked), fs::directory_iterator()};
    EXPECT_THAT(entries, ElementsAre(blocked / ".glyphora-location"));
    EXPECT_TRUE(fs::exists(blocked / ".glyphora-location/keep"));

    // A folder that is not there: nothing is made.
    EXPECT_THROW(manager.write(meta, folder / "missing"), std::system_error);
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST_F(DirMetaManagerTest, UpdatedRemoteKeepsTypeAndLastSyncAndWritesNothing)
{
    DirMeta meta;
    meta.remote = Remote{Remote::RemoteType::Google, at(1234.5), googleState(GoogleSourceState::ItemFormat::full)};
    manager.write(meta, folder);
    const std::string before = readFile(folder / ".glyphora-location");

    auto updated = manager.updatedRemote(folder, [](const RemoteState& current) {
        auto state = dynamic_cast<const GoogleSourceState&>(current);
        state.preferredFormat = GoogleSourceState::ItemFormat::variable;
        return std::make_shared<const GoogleSourceState>(std::move(state));
    });
    EXPECT_EQ(updated.lastSync, at(1234.5));
    EXPECT_EQ(googleOf(updated).preferredFormat, GoogleSourceState::ItemFormat::variable);
    EXPECT_EQ(googleOf(updated).items.size(), 2u);
    EXPECT_EQ(readFile(folder / ".glyphora-location"), before);

    EXPECT_EQ(metaError([&] { manager.updatedRemote(folder, [](const RemoteState&) { return nullptr; }); }),
              MetaError::couldNotUpdateRemoteState);
    writeMarker(R"({"description":"d","version":1})");
    EXPECT_EQ(metaError([&] {
                  manager.updatedRemote(folder, [](const RemoteState&) { return std::shared_ptr<const RemoteState>(); });
              }),
              MetaError::couldNotGetRemoteMeta);
    EXPECT_EQ(metaError([&] { manager.updatedRemote(folder / "none", [](const RemoteState&) { return nullptr; }); }),
              MetaError::couldNotGetRemoteMeta);
}
