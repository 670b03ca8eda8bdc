#include "foundation/Preferences.h"

#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <set>
#include <thread>

using namespace glyphora;
using namespace std::chrono;
namespace fs = std::filesystem;
using glyphora::testing::makeTempDir;
using glyphora::testing::readFile;
using glyphora::testing::writeFile;
using ::testing::HasSubstr;
using P = Preferences;

namespace {

// A store over its own preferences file.
struct Store {
    explicit Store(fs::path path = makeTempDir("prefs") / "preferences.json")
        : file(std::move(path)), defaults(std::make_shared<UserDefaults>(file)), prefs(defaults)
    {
        defaults->setProblemHandler([this](const std::string& message) { problems.push_back(message); });
    }
    nlohmann::json onDisk() const { return fs::exists(file) ? nlohmann::json::parse(readFile(file)) : nlohmann::json::object(); }
    bool keptACopy() const
    {
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with("preferences.json.unreadable-"))
                return true;
        return false;
    }

    fs::path file;
    std::shared_ptr<UserDefaults> defaults;
    Preferences prefs;
    std::vector<std::string> problems;
};

template <typename T>
struct KeyCase {
    const P::Key<T>& key;
    const char* name;
    T expected;
};

template <typename T, typename Read>
void expectDefaults(const std::vector<KeyCase<T>>& cases, Read read, P::Kind kind)
{
    Store store;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.key.name, c.name);
        EXPECT_EQ(c.key.kind(), kind);
        EXPECT_EQ(c.key.defaultVal, c.expected);
        EXPECT_EQ(read(store.prefs, c.key), c.expected);
    }
    EXPECT_FALSE(fs::exists(store.file)); // reading never writes
}

} // namespace

TEST(PreferenceKeys, BooleanKeysHaveTheirNamesAndDefaults)
{
    expectDefaults<bool>(
        {
            {P::debug(), "debug", false},
            {P::trackIssues(), "trackIssues", true},
            {P::rated(), "rated", false},
            {P::backgroundMode(), "backgroundMode", false},
            {P::importDuplicates(), "importDuplicates", true},
            {P::importHidden(), "importHidden", false},
            {P::importSystemFonts(), "importSystemFonts", true},
            {P::importClassificationTags(), "importClassificationTags", true},
            {P::removeMissing(), "removeMissing", true},
            {P::localizeFontStyleNames(), "localizeFontStyleNames", true},
            {P::allowMaterializingDataless(), "allowMaterializingDataless", false},
            {P::hasImportedSystemCollections(), "hasImportedSystemCollections", false},
            {P::prettyTagExport(), "prettyTagExport", false},
            {P::preferTemporaryActivation(), "preferTemporaryActivation", false},
            {P::deactivateTemporaryOnQuit(), "deactivateTemporaryOnQuit", true},
            {P::displayInterfaceTinting(), "displayInterfaceTinting", true},
            {P::dragToExport(), "dragToExport", true},
            {P::gestureExpandSidebar(), "gestureExpandSidebar", true},
            {P::autoExpandSidebar(), "autoExpandSidebar", false},
            {P::sidebarCollapsed(), "sidebarCollapsed", false},
            {P::collapseSidebarLocations(), "collapseSidebarLocations", false},
            {P::collapseSidebarTags(), "collapseSidebarTags", false},
            {P::rememberLastSelectedTag(), "rememberLastSelectedTag", true},
            {P::collapseFamilies(), "collapseFamilies", true},
            {P::hideMissingGlyphs(), "hideMissingGlyphs", false},
            {P::orderingAscending(), "orderingAscending", true},
            {P::showList(), "showList", false},
            {P::overviewTable(), "overviewTable", false},
            {P::overviewTableFit(), "overviewTableFit", true},
            {P::targetFamilyInDetail(), "targetFamilyInDetail", false},
            {P::variationsPreviewOnHover(), "variationsPreviewOnHover", true},
            {P::variationsShowHiddenAxis(), "variationsShowHiddenAxis", true},
            {P::detailListStyleTableFit(), "detailListStyleTableFit", false},
            {P::detailListStyleTableGrouping(), "detailListStyleTableGrouping", true},
        },
        [](const Preferences& p, const P::Key<bool>& k) { return p.boolValue(k); }, P::Kind::boolean);
}

TEST(PreferenceKeys, IntegerKeysHaveTheirNamesAndDefaults)
{
    expectDefaults<std::int64_t>(
        {
            {P::launchCount(), "launchCount", 0},
            {P::errorCount(), "errorCount", 0},
            {P::lastRateRequestVersion(), "lastRateRequestVersion", 0},
            {P::version(), "version", 0},
            {P::restoreActivations(), "restoreActivations", 0},
            {P::cellActionPrimary(), "cellActionPrimary", 0},
            {P::restoreQuickCollection(), "restoreQuickCollection", 1},
            {P::displayOptions(), "displayOptions", 256},
            {P::previewTracking(), "previewTracking", 0},
            {P::previewSize(), "previewSize", 44},
            {P::previewSizeMin(), "previewSizeMin", 8},
            {P::previewSizeMax(), "previewSizeMax", 200},
            {P::preferredDetailContentView(), "preferredDetailContentView", -1},
            {P::lastDetailView(), "lastDetailView", 2},
            {P::lastDetailContentView(), "lastDetailContentView", 2},
            {P::detailTextWidth(), "detailTextWidth", 660},
            {P::previewSizeDetailFamily(), "previewSizeDetailFamily", 44},
            {P::previewSizeDetailCharacters(), "previewSizeDetailCharacters", 30},
            {P::detailCharacterOrder(), "detailCharacterOrder", 0},
            {P::pairingStudioSidebarSize(), "pairingStudioSidebarSize", 140},
        },
        [](const Preferences& p, const P::Key<std::int64_t>& k) { return p.integer(k); }, P::Kind::integer);
}

TEST(PreferenceKeys, TextKeysHaveTheirNamesAndDefaults)
{
    expectDefaults<std::string>(
        {
            {P::displayTheme(), "displayTheme", "system"},
            {P::lastSelectedTag(), "lastSelectedTag", "#glyphora/all"},
            {P::ordering(), "ordering", "name"},
            {P::previewAlignment(), "previewAlignment", "center"},
            {P::previewText(), "previewText", " dynm"},
            {P::lastDetailTextLayout(), "lastDetailTextLayout", "_glBook"},
            {P::pairingStudioLayout(), "pairingStudioLayout", "_glManifesto"},
        },
        [](const Preferences& p, const P::Key<std::string>& k) { return p.string(k); }, P::Kind::string);
}

TEST(PreferenceKeys, ListKeysHaveTheirNamesAndDefaultsInOrder)
{
    expectDefaults<P::StringArray>(
        {
            {P::suppressed(), "suppressed", {}},
            {P::autoActivation(), "autoActivation", {}},
            {P::hiddenScrollbars(), "hiddenScrollbars", {}},
            {P::collapsedTags(), "collapsedTags", {}},
            {P::expandedLocations(), "expandedLocations", {}},
            {P::hiddenTags(), "hiddenTags", {"#glyphora/active/temporary", "#quick-collection", "#!glyphora/active"}},
            {P::searchOptions(), "searchOptions", {"name", "notes"}},
            {P::favoritePreviews(), "favoritePreviews", {}},
        },
        [](const Preferences& p, const P::Key<P::StringArray>& k) { return p.stringArray(k); },
        P::Kind::stringArray);
}

TEST(PreferenceKeys, OptionalKeysDefaultToAbsent)
{
    expectDefaults<std::optional<std::string>>(
        {
            {P::userId(), "userId", std::nullopt},
            {P::userName(), "userName", std::nullopt},
            {P::userMail(), "userMail", std::nullopt},
            {P::directoryPath(), "directoryPath", std::nullopt},
            {P::lastBackupSaveDirectory(), "lastBackupSaveDirectory", std::nullopt},
            {P::dragSinkTargetTag(), "dragSinkTargetTag", std::nullopt},
        },
        [](const Preferences& p, const P::Key<std::optional<std::string>>& k) { return p.optionalString(k); },
        P::Kind::optionalString);
    expectDefaults<std::optional<P::Data>>(
        {
            {P::displayForeground(), "displayForeground", std::nullopt},
            {P::displayBackground(), "displayBackground", std::nullopt},
        },
        [](const Preferences& p, const P::Key<std::optional<P::Data>>& k) { return p.optionalData(k); },
        P::Kind::optionalData);
    EXPECT_EQ(P::errorLast().name, "errorLast");
    EXPECT_EQ(P::errorLast().kind(), P::Kind::optionalDate);
    EXPECT_EQ(P::errorLast().defaultVal, std::nullopt);
}

TEST(PreferenceKeys, OtherKindsHaveTheirNamesAndDefaults)
{
    expectDefaults<P::Data>(
        {
            {P::overviewTableColumns(), "overviewTableColumns", {}},
            {P::detailListStyleColumns(), "detailListStyleColumns", {}},
        },
        [](const Preferences& p, const P::Key<P::Data>& k) { return p.data(k); }, P::Kind::data);
    expectDefaults<P::StringDictionary>(
        {{P::customApps(), "customApps", {}}},
        [](const Preferences& p, const P::Key<P::StringDictionary>& k) { return p.stringDictionary(k); },
        P::Kind::stringDictionary);
    expectDefaults<float>({{P::sidebarSize(), "sidebarSize", 160.0f}},
                          [](const Preferences& p, const P::Key<float>& k) { return p.floatValue(k); },
                          P::Kind::floating);
    expectDefaults<double>({{P::longPressDelay(), "longPressDelay", 0.5}},
                           [](const Preferences& p, const P::Key<double>& k) { return p.doubleValue(k); },
                           P::Kind::real);
}

TEST(PreferenceKeys, DynamicKeysAreTheAllowedOnesInOrder)
{
    std::vector<std::string> names;
    for (const auto* key : P::dynamicKeys())
        names.push_back(key->name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "importDuplicates", "importHidden", "importSystemFonts", "importClassificationTags",
                         "removeMissing", "cellActionPrimary", "gestureExpandSidebar", "autoExpandSidebar",
                         "preferTemporaryActivation", "deactivateTemporaryOnQuit", "autoActivation",
                         "collapseFamilies", "hideMissingGlyphs", "showList", "displayOptions", "previewAlignment",
                         "previewTracking", "previewSize", "previewSizeMin", "previewSizeMax", "previewText",
                         "displayTheme", "sidebarCollapsed", "sidebarSize", "directoryPath", "restoreQuickCollection",
                         "hasImportedSystemCollections", "rated", "collapseSidebarLocations", "collapseSidebarTags",
                         "collapsedTags", "favoritePreviews", "lastDetailContentView", "rememberLastSelectedTag",
                         "lastSelectedTag", "prettyTagExport", "backgroundMode"}));
}

// ---- The declaration list ----

namespace {

template <typename T>
void expectReadsItsDefault(const Preferences& prefs, const P::Key<T>& key)
{
    EXPECT_EQ(prefs.get(key), key.defaultVal) << key.name;
}

template <typename T>
void expectStoredDefault(const Store& store, const nlohmann::json& onDisk, const P::Key<T>& key)
{
    EXPECT_EQ(store.prefs.get(key), key.defaultVal) << key.name;
    // Written under its own name, except an absent optional, which removes the entry.
    if constexpr (preferencesdetail::IsOptional<T>::value)
        EXPECT_EQ(onDisk.contains(key.name), key.defaultVal.has_value()) << key.name;
    else
        EXPECT_TRUE(onDisk.contains(key.name)) << key.name;
}

} // namespace

TEST(SettingsList, EveryDeclaredDefaultRoundTripsThroughTheFile)
{
    Store first;
    // Over an empty file every setting reads as its default...
#define GLYPHORA_SETTING(Type, accessor, storedName, ...) expectReadsItsDefault(first.prefs, P::accessor());
#include "foundation/SettingsList.h"
    // ...and a default stored and read again from the file is the same value.
#define GLYPHORA_SETTING(Type, accessor, storedName, ...) first.prefs.set(P::accessor().defaultVal, P::accessor());
#include "foundation/SettingsList.h"
    Store second(first.file);
    const nlohmann::json onDisk = second.onDisk();
#define GLYPHORA_SETTING(Type, accessor, storedName, ...) expectStoredDefault(second, onDisk, P::accessor());
#include "foundation/SettingsList.h"
    EXPECT_TRUE(second.problems.empty());
    EXPECT_FALSE(second.keptACopy());
}

TEST(SettingsList, StoredNamesAreUnique)
{
    std::set<std::string> names;
    for (const auto* key : P::allKeys())
        EXPECT_TRUE(names.insert(key->name).second) << key->name << " is declared twice";
    std::set<std::string> byName;
    for (const auto* key : P::dynamicKeys())
        EXPECT_TRUE(byName.insert(key->name).second) << key->name << " is settable by name twice";
}

// ---- The shared store over the standard domain ----

class SharedPreferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::error_code ignored;
        fs::remove(UserDefaults::standardFile(), ignored);
        Preferences::resetSharedForTesting();
    }
};

TEST_F(SharedPreferences, KeysRegisterTheirDefaultsButOptionalKeysLeaveNoEntry)
{
    auto& prefs = Preferences::shared();
    EXPECT_EQ(prefs.stringArray(P::hiddenTags()),
              (P::StringArray{"#glyphora/active/temporary", "#quick-collection", "#!glyphora/active"}));
    EXPECT_EQ(prefs.integer(P::preferredDetailContentView()), -1);

    // The registered defaults answer plain reads of the domain.
    const auto registered = UserDefaults::standard()->object("hiddenTags");
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ(registered->stringArrayReading(), prefs.stringArray(P::hiddenTags()));
    EXPECT_TRUE(UserDefaults::standard()->object("preferredDetailContentView") == DefaultsValue(-1));

    EXPECT_EQ(prefs.optionalString(P::userMail()), std::nullopt);
    EXPECT_EQ(prefs.optionalData(P::displayBackground()), std::nullopt);
    EXPECT_FALSE(UserDefaults::standard()->object("userMail").has_value());
    EXPECT_FALSE(UserDefaults::standard()->object("displayBackground").has_value());
    EXPECT_FALSE(fs::exists(UserDefaults::standardFile()));
}

TEST_F(SharedPreferences, ResetReadsTheFileAgain)
{
    Preferences::shared().set(72, P::previewSize());
    Preferences::resetSharedForTesting();
    EXPECT_EQ(Preferences::shared().integer(P::previewSize()), 72);
}

// ---- Reads, writes and persistence ----

TEST(Preferences, EveryKindPersistsAcrossARestart)
{
    Store first;
    const auto when = P::Date(seconds(1'650'000'000));
    first.prefs.set(true, P::debug());
    first.prefs.set(-12, P::previewTracking());
    first.prefs.set(212.5f, P::sidebarSize());
    first.prefs.set(0.75, P::longPressDelay());
    first.prefs.set("night", P::displayTheme());
    first.prefs.set(std::string("ada@example.org"), P::userMail());
    first.prefs.set({"b", "a"}, P::hiddenTags());
    first.prefs.set({{"Editor", "org.example.editor"}}, P::customApps());
    first.prefs.set(P::Data{9, 8, 7}, P::overviewTableColumns());
    first.prefs.set(P::Data{1}, P::displayForeground());
    first.prefs.set(when, P::errorLast());

    Store second(first.file);
    EXPECT_TRUE(second.prefs.boolValue(P::debug()));
    EXPECT_EQ(second.prefs.integer(P::previewTracking()), -12);
    EXPECT_EQ(second.prefs.floatValue(P::sidebarSize()), 212.5f);
    EXPECT_EQ(second.prefs.doubleValue(P::longPressDelay()), 0.75);
    EXPECT_EQ(second.prefs.string(P::displayTheme()), "night");
    EXPECT_EQ(second.prefs.optionalString(P::userMail()), "ada@example.org");
    EXPECT_EQ(second.prefs.stringArray(P::hiddenTags()), (P::StringArray{"b", "a"}));
    EXPECT_EQ(second.prefs.stringDictionary(P::customApps()), (P::StringDictionary{{"Editor", "org.example.editor"}}));
    EXPECT_EQ(second.prefs.data(P::overviewTableColumns()), (P::Data{9, 8, 7}));
    EXPECT_EQ(second.prefs.optionalData(P::displayForeground()), P::Data{1});
    EXPECT_TRUE(second.defaults->object("errorLast") == DefaultsValue(when));
    EXPECT_TRUE(second.problems.empty());
}

TEST(Preferences, WritingAnAbsentOptionalRemovesTheEntry)
{
    Store store;
    store.prefs.set(std::string("/fonts"), P::directoryPath());
    EXPECT_EQ(store.onDisk()["directoryPath"], "/fonts");
    store.prefs.set(std::nullopt, P::directoryPath());
    EXPECT_EQ(store.prefs.optionalString(P::directoryPath()), std::nullopt);
    EXPECT_FALSE(store.onDisk().contains("directoryPath"));

    store.prefs.set(P::Data{1, 2}, P::displayBackground());
    store.prefs.set(std::nullopt, P::displayBackground());
    EXPECT_FALSE(store.defaults->object("displayBackground").has_value());
}

struct StoredValueCase {
    const char* name;
    const char* json; // the file's contents
    std::function<void(const Preferences&)> check;
    bool unreadable; // the value cannot stand for the key's kind
    friend void PrintTo(const StoredValueCase& c, std::ostream* os) { *os << c.name; }
};

class StoredValueOfAnotherKind : public ::testing::TestWithParam<StoredValueCase> {};

TEST_P(StoredValueOfAnotherKind, IsReadLenientlyOrFallsBackToTheDefault)
{
    const fs::path file = makeTempDir("prefs") / "preferences.json";
    writeFile(file, GetParam().json);
    Store store(file);
    GetParam().check(store.prefs);
    if (GetParam().unreadable) {
        ASSERT_EQ(store.problems.size(), 1u);
        EXPECT_THAT(store.problems[0], HasSubstr("using its default"));
        EXPECT_TRUE(store.keptACopy());
        // The value itself is left in place until the setting is written.
        EXPECT_EQ(store.onDisk(), nlohmann::json::parse(GetParam().json));
    } else {
        EXPECT_TRUE(store.problems.empty());
        EXPECT_FALSE(store.keptACopy());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValueOfAnotherKind,
    ::testing::Values(
        StoredValueCase{"boolFromText", R"({"trackIssues": "no"})",
                        [](const Preferences& p) { EXPECT_FALSE(p.boolValue(P::trackIssues())); }, false},
        StoredValueCase{"boolFromNumber", R"({"debug": 2})",
                        [](const Preferences& p) { EXPECT_TRUE(p.boolValue(P::debug())); }, false},
        StoredValueCase{"boolFromList", R"({"trackIssues": [false]})",
                        [](const Preferences& p) { EXPECT_TRUE(p.boolValue(P::trackIssues())); }, true},
        StoredValueCase{"intFromText", R"({"previewSize": "60px"})",
                        [](const Preferences& p) { EXPECT_EQ(p.integer(P::previewSize()), 60); }, false},
        StoredValueCase{"intFromReal", R"({"previewSize": 60.9})",
                        [](const Preferences& p) { EXPECT_EQ(p.integer(P::previewSize()), 60); }, false},
        StoredValueCase{"intFromMap", R"({"previewSize": {"a": 1}})",
                        [](const Preferences& p) { EXPECT_EQ(p.integer(P::previewSize()), 44); }, true},
        StoredValueCase{"negativeDefaultSurvivesBadValue", R"({"preferredDetailContentView": [3]})",
                        [](const Preferences& p) { EXPECT_EQ(p.integer(P::preferredDetailContentView()), -1); },
                        true},
        StoredValueCase{"floatFromInteger", R"({"sidebarSize": 200})",
                        [](const Preferences& p) { EXPECT_EQ(p.floatValue(P::sidebarSize()), 200.0f); }, false},
        StoredValueCase{"floatFromData", R"({"sidebarSize": {"$data": "AAEC"}})",
                        [](const Preferences& p) { EXPECT_EQ(p.floatValue(P::sidebarSize()), 160.0f); }, true},
        StoredValueCase{"textFromNumber", R"({"lastSelectedTag": 5})",
                        [](const Preferences& p) { EXPECT_EQ(p.string(P::lastSelectedTag()), "5"); }, false},
        StoredValueCase{"textFromList", R"({"lastSelectedTag": ["#a"]})",
                        [](const Preferences& p) { EXPECT_EQ(p.string(P::lastSelectedTag()), "#glyphora/all"); },
                        true},
        StoredValueCase{"optionalTextFromNumber", R"({"userId": 12})",
                        [](const Preferences& p) { EXPECT_EQ(p.optionalString(P::userId()), "12"); }, false},
        StoredValueCase{"optionalTextFromMap", R"({"userId": {}})",
                        [](const Preferences& p) { EXPECT_EQ(p.optionalString(P::userId()), std::nullopt); }, true},
        StoredValueCase{"listWithANumber", R"({"searchOptions": ["name", 1]})",
                        [](const Preferences& p) {
                            EXPECT_EQ(p.stringArray(P::searchOptions()), (P::StringArray{"name", "notes"}));
                        },
                        true},
        StoredValueCase{"listFromText", R"({"hiddenTags": "#a"})",
                        [](const Preferences& p) { EXPECT_EQ(p.stringArray(P::hiddenTags()).size(), 3u); }, true},
        StoredValueCase{"mapWithANumber", R"({"customApps": {"Editor": 1}})",
                        [](const Preferences& p) { EXPECT_TRUE(p.stringDictionary(P::customApps()).empty()); }, true},
        StoredValueCase{"dataFromText", R"({"overviewTableColumns": "AAEC"})",
                        [](const Preferences& p) { EXPECT_TRUE(p.data(P::overviewTableColumns()).empty()); }, true},
        StoredValueCase{"optionalDate", R"({"errorLast": {"$date": 1650000000}})",
                        [](const Preferences& p) {
                            EXPECT_EQ(p.get(P::errorLast()), P::Date(seconds(1'650'000'000)));
                        },
                        false},
        StoredValueCase{"optionalDateFromText", R"({"errorLast": "yesterday"})",
                        [](const Preferences& p) { EXPECT_EQ(p.get(P::errorLast()), std::nullopt); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Observers ----

TEST(PreferenceObservers, HearAWriteExactlyOnceAfterTheValueIsReadable)
{
    Store store;
    std::vector<std::int64_t> seen;
    auto subscription =
        store.prefs.notifier(P::previewSize()).subscribe([&](const Void&) { seen.push_back(store.prefs.integer(P::previewSize())); });
    int otherCalls = 0;
    auto other = store.prefs.notifier(P::previewText()).subscribe([&](const Void&) { ++otherCalls; });

    store.prefs.set(60, P::previewSize());
    EXPECT_EQ(seen, std::vector<std::int64_t>{60});
    store.prefs.setDynamic("72", "previewSize");
    EXPECT_EQ(seen, (std::vector<std::int64_t>{60, 72}));
    EXPECT_THROW(store.prefs.setDynamic("big", "previewSize"), Error<P::Errors>);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(otherCalls, 0);

    subscription.reset();
    store.prefs.set(80, P::previewSize());
    EXPECT_EQ(seen.size(), 2u);
}

TEST(PreferenceObservers, RemovingAnOptionalNotifiesToo)
{
    Store store;
    std::vector<std::optional<std::string>> seen;
    auto subscription = store.prefs.notifier(P::userName()).subscribe(
        [&](const Void&) { seen.push_back(store.prefs.optionalString(P::userName())); });
    store.prefs.set(std::string("Ada"), P::userName());
    store.prefs.set(std::nullopt, P::userName());
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"Ada", std::nullopt}));
}

TEST(PreferenceObservers, HandlersRunOnTheWritersThreadAndMayWriteAgain)
{
    Store store;
    std::thread::id handlerThread;
    auto subscription = store.prefs.notifier(P::launchCount()).subscribe([&](const Void&) {
        handlerThread = std::this_thread::get_id();
        // A handler that writes another key and subscribes must not deadlock.
        store.prefs.set(true, P::rated());
        auto nested = store.prefs.notifier(P::rated()).subscribe([](const Void&) {});
    });
    std::thread::id writerThread;
    std::thread writer([&] {
        writerThread = std::this_thread::get_id();
        store.prefs.set(1, P::launchCount());
    });
    writer.join();
    EXPECT_EQ(handlerThread, writerThread);
    EXPECT_TRUE(store.prefs.boolValue(P::rated()));
}

TEST(PreferenceObservers, SubscribingWhileAnotherThreadWritesIsSafe)
{
    Store store;
    std::atomic<bool> done{false};
    std::atomic<int> heard{0};
    std::vector<SimpleNotifier<Void>::SubscriptionPtr> kept;
    std::thread subscriber([&] {
        const auto& keys = P::dynamicKeys();
        for (size_t i = 0; i < 400; ++i) {
            // New notifiers enter the store's map while the writer looks keys up in it.
            kept.push_back(store.prefs.notifier(*keys[i % keys.size()]).subscribe([](const Void&) {}));
            kept.push_back(store.prefs.notifier(P::previewSize()).subscribe([&](const Void&) { ++heard; }));
            if (kept.size() > 20)
                kept.erase(kept.begin(), kept.begin() + 2);
        }
        done = true;
    });
    std::thread writer([&] {
        std::int64_t size = 10;
        while (!done)
            store.prefs.set(size++, P::previewSize());
    });
    subscriber.join();
    writer.join();

    heard = 0;
    store.prefs.set(1, P::previewSize());
    EXPECT_EQ(heard, 10); // the ten previewSize subscriptions still kept
}

// ---- Setting by name ----

struct DynamicCase {
    const char* name;
    DefaultsValue value;
    std::optional<DefaultsValue> stored; // nothing when it throws
    P::Errors error = P::Errors::preferenceTypeMismatch;
    friend void PrintTo(const DynamicCase& c, std::ostream* os) { *os << c.name; }
};

class SettingByName : public ::testing::TestWithParam<DynamicCase> {};

TEST_P(SettingByName, ConvertsOrRefuses)
{
    const auto& c = GetParam();
    Store store;
    int notified = 0;
    std::vector<SimpleNotifier<Void>::SubscriptionPtr> subscriptions;
    for (const auto* key : P::dynamicKeys())
        subscriptions.push_back(store.prefs.notifier(*key).subscribe([&](const Void&) { ++notified; }));

    if (c.stored) {
        store.prefs.setDynamic(c.value, c.name);
        const auto object = store.defaults->object(c.name);
        ASSERT_TRUE(object.has_value());
        EXPECT_EQ(object->kind(), c.stored->kind());
        EXPECT_TRUE(*object == *c.stored);
        EXPECT_EQ(notified, 1);
    } else {
        try {
            store.prefs.setDynamic(c.value, c.name);
            ADD_FAILURE() << "no error";
        } catch (const Error<P::Errors>& error) {
            EXPECT_EQ(error.code, c.error);
        }
        EXPECT_EQ(notified, 0);
        EXPECT_FALSE(fs::exists(store.file)); // nothing stored
    }
}

constexpr auto unknown = P::Errors::unknownPreferenceKey;

INSTANTIATE_TEST_SUITE_P(
    Table, SettingByName,
    ::testing::Values(
        DynamicCase{"previewSize", "5", 5}, DynamicCase{"previewSize", "+5", 5}, DynamicCase{"previewSize", "-5", -5},
        DynamicCase{"previewSize", "007", 7}, DynamicCase{"previewSize", 9, 9},
        DynamicCase{"previewSize", "-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        DynamicCase{"previewSize", "9223372036854775808", std::nullopt},
        DynamicCase{"previewSize", "5 ", std::nullopt}, DynamicCase{"previewSize", " 5", std::nullopt},
        DynamicCase{"previewSize", "", std::nullopt}, DynamicCase{"previewSize", "five", std::nullopt},
        DynamicCase{"previewSize", "+", std::nullopt}, DynamicCase{"previewSize", "+-5", std::nullopt},
        DynamicCase{"previewSize", "5.0", std::nullopt}, DynamicCase{"previewSize", 5.0, std::nullopt},
        DynamicCase{"importHidden", "true", true}, DynamicCase{"importHidden", "false", false},
        DynamicCase{"importHidden", true, true}, DynamicCase{"importHidden", "True", std::nullopt},
        DynamicCase{"importHidden", "1", std::nullopt}, DynamicCase{"importHidden", 1, std::nullopt},
        DynamicCase{"displayTheme", "night", "night"}, DynamicCase{"previewText", "", ""},
        DynamicCase{"displayTheme", 5, std::nullopt},
        DynamicCase{"sidebarSize", "180.5", 180.5}, DynamicCase{"sidebarSize", "1e2", 100.0},
        DynamicCase{"sidebarSize", "0.1", double(0.1f)}, DynamicCase{"sidebarSize", 190.25, 190.25},
        DynamicCase{"sidebarSize", "wide", std::nullopt}, DynamicCase{"sidebarSize", " 180", std::nullopt},
        DynamicCase{"sidebarSize", "180 ", std::nullopt}, DynamicCase{"sidebarSize", "", std::nullopt},
        DynamicCase{"sidebarSize", std::string("180\0", 4), std::nullopt},
        DynamicCase{"autoActivation", "a,,b,", DefaultsValue::Array{"a", "b"}},
        DynamicCase{"autoActivation", " a , b", DefaultsValue::Array{" a ", " b"}},
        DynamicCase{"autoActivation", "", DefaultsValue::Array{}},
        DynamicCase{"autoActivation", ",,", DefaultsValue::Array{}},
        DynamicCase{"collapsedTags", DefaultsValue::Array{"x"}, DefaultsValue::Array{"x"}},
        DynamicCase{"collapsedTags", DefaultsValue::Array{"x", 1}, std::nullopt},
        DynamicCase{"directoryPath", "/tmp", std::nullopt, unknown},
        DynamicCase{"debug", "true", std::nullopt, unknown},
        DynamicCase{"customApps", "a", std::nullopt, unknown},
        DynamicCase{"PreviewSize", "5", std::nullopt, unknown},
        DynamicCase{"", "5", std::nullopt, unknown}),
    [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.index); });

TEST(SettingByName, ConversionsOfTheRemainingKinds)
{
    struct Case {
        P::Kind kind;
        DefaultsValue value;
        std::optional<DefaultsValue> converted;
    };
    const std::vector<Case> cases = {
        {P::Kind::real, "2.5", 2.5},
        {P::Kind::real, "-1e-3", -0.001},
        {P::Kind::real, "0x10", 16.0},
        {P::Kind::real, "2.5.", std::nullopt},
        {P::Kind::real, "\t2", std::nullopt},
        {P::Kind::data, "AAEC", DefaultsValue::Data{0, 1, 2}},
        {P::Kind::data, "", DefaultsValue::Data{}},
        {P::Kind::data, "AA EC", std::nullopt},
        {P::Kind::data, "AAE", std::nullopt},
        {P::Kind::data, DefaultsValue::Data{5}, DefaultsValue::Data{5}},
        {P::Kind::date, "86400.5", DefaultsValue::Date(milliseconds(86'400'500))},
        {P::Kind::date, "-60", DefaultsValue::Date(seconds(-60))},
        {P::Kind::date, "yesterday", std::nullopt},
        {P::Kind::date, "1e300", std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        if (cases[i].converted) {
            EXPECT_TRUE(P::dynamicValue(cases[i].kind, cases[i].value) == *cases[i].converted);
        } else {
            EXPECT_THROW(P::dynamicValue(cases[i].kind, cases[i].value), Error<P::Errors>);
        }
    }
    for (auto kind : {P::Kind::stringDictionary, P::Kind::optionalString, P::Kind::optionalData, P::Kind::optionalDate}) {
        try {
            P::dynamicValue(kind, "x");
            ADD_FAILURE();
        } catch (const Error<P::Errors>& error) {
            EXPECT_EQ(error.code, unknown);
        }
    }
}
