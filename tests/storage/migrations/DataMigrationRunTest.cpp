// The run of the data migration over libraries left by older versions: the
// steps that the stored data version calls for, in order, the estimate of its
// work and the data version stored only after a run that succeeded.

#include "ScratchPreferences.h"
#include "TagTestSupport.h"
#include "foundation/NilError.h"
#include "storage/repos/ActivationRepo.h"
#include "storage/migrations/DataMigrator.h"
#include "storage/ManagedBookmark.h"
#include "storage/repos/PrimaryFontRepo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace glyphora;
using namespace glyphora::testing;
using Orders = std::vector<int>;
using Lines = std::vector<std::string>;

namespace {

struct NoWork final : ProgressUpdatable {
    std::int64_t done = 0;
    void increment() override { ++done; }
};

// A scratch library with its own preferences file, holding `version` under
// the data version key of older versions (nothing when absent), which the
// library takes as its own when it has none.
struct OldLibrary : TagLibrary {
    std::shared_ptr<UserDefaults> defaults =
        scratchDefaults("prefs");
    int remoteMigrations = 0;
    std::function<void()> layoutPresets = [] {};

    explicit OldLibrary(std::optional<std::int64_t> version)
    {
        if (version)
            defaults->set(DataMigrator::versionKey, *version);
    }

    std::optional<std::filesystem::path> adobeFontsFolder;
    std::optional<std::filesystem::path> scriptsFolder = makeTempDir("scripts");

    std::unique_ptr<DataMigrator> migrator(std::int64_t previousAppVersion = 0)
    {
        DataMigrator::Outside outside;
        outside.adobeFontsFolder = adobeFontsFolder;
        outside.scriptsFolder = scriptsFolder;
        outside.migrateGoogleRemote = [this] { ++remoteMigrations; };
        outside.migrateLayoutPresets = [this] { layoutPresets(); };
        return std::make_unique<DataMigrator>(defaults, previousAppVersion, outside, db->configuration());
    }
    // The data version the library keeps.
    std::optional<std::int64_t> storedVersion() const { return db->storedNumber(DataMigrator::libraryVersionName); }
    void importedFile(const std::string& path, std::int64_t migration)
    {
        auto stored = bookmark(path, path, StorableBookmarkType::implicitlyImportedFile);
        db->write([&] { db->modify<ManagedBookmark>(stored.key, [&](ManagedBookmark& b) { b.migration = migration; }); });
    }
};

// Makes every step of the migrator record its order before it runs.
Orders recordOrders(DataMigrator& migrator, Orders& ran)
{
    Orders all;
    for (const auto& step : migrator.steps()) {
        all.push_back(step.order);
        migrator.replaceStep(step.order, [&ran, order = step.order, run = step.run](ProgressUpdatable& progression) {
            ran.push_back(order);
            run(progression);
        });
    }
    return all;
}

// The first items of the info lines of the run that name its steps.
Lines stepLines(const LogLines& log)
{
    Lines found;
    for (const auto& line : log.lines()) {
        if (line.level != LogLines::Level::info || line.items.empty())
            continue;
        const auto& first = line.items.front();
        if (first.starts_with("Migrating ") || first.starts_with("Migrated data ") ||
            first == "Removed unmigrated system fonts")
            found.push_back(first);
    }
    return found;
}

// How many lines at the level hold the text as one of their items.
std::size_t countOf(const LogLines& log, LogLines::Level level, const std::string& text)
{
    std::size_t n = 0;
    for (const auto& line : log.lines())
        n += line.level == level && std::find(line.items.begin(), line.items.end(), text) != line.items.end();
    return n;
}

} // namespace

TEST(DataMigrationRun, EachStoredVersionRunsItsStepsInOrderThenStoresTheCurrentVersion)
{
    struct Case {
        std::optional<std::int64_t> stored;
        std::int64_t previousAppVersion;
        Orders steps;
        Lines logged;
        std::int64_t storedAfter;
        int remoteMigrations;
    };
    const Lines fromTwelve = {"Migrating dir tags", "Migrating layout presets", "Migrating languages",
                              "Migrating activation dates", "Migrating bookmark isContainer", "Migrating Font Data",
                              "Migrating Font Neutral Values", "Removed unmigrated system fonts"};
    auto plus = [](Lines head, const Lines& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Lines fromZero = plus({"Migrating Directories", "Migrating Scripting Directory", "Migrating Google Remote",
                                 "Migrating Adobe Fonts", "Migrating Temp activated", "Migrating Missing",
                                 "Migrating Bookmarks", "Migrating Invalid tags", "Migrating negative descenders",
                                 "Migrating duplicate attached tags"},
                                fromTwelve);
    const std::vector<Case> cases = {
        {std::nullopt, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         plus(fromZero, {"Migrated data 0 => 19"}), 19, 1},
        {0, 1514, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         plus(fromZero, {"Migrated data 0 => 19"}), 19, 1},
        {0, 1515, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         plus(fromZero, {"Migrated data 0 => 19"}), 19, 1},
        {1, 0, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         plus(fromZero, {"Migrated data 1 => 19"}), 19, 1},
        {9, 0, {11, 12, 13, 14, 15, 16, 17, 18, 19},
         plus(plus({"Migrating duplicate attached tags"}, fromTwelve), {"Migrated data 9 => 19"}), 19, 0},
        {11, 0, {12, 13, 14, 15, 16, 17, 18, 19}, plus(fromTwelve, {"Migrated data 11 => 19"}), 19, 0},
        {14, 0, {14, 15, 16, 17, 19},
         {"Migrating languages", "Migrating activation dates", "Migrating bookmark isContainer", "Migrating Font Data",
          "Removed unmigrated system fonts", "Migrated data 14 => 19"},
         19, 0},
        {19, 0, {17}, {"Migrating Font Data", "Migrated data 19 => 19"}, 19, 0},
        // A library last opened by a newer version keeps its version.
        {25, 0, {17}, {"Migrating Font Data", "Migrated data 25 => 19"}, 25, 0},
    };
    for (const auto& c : cases) {
        const std::string what = "stored " + (c.stored ? std::to_string(*c.stored) : std::string("nothing")) +
                                 ", previous build " + std::to_string(c.previousAppVersion);
        OldLibrary lib(c.stored);
        // A font file that is gone: read again in vain at every run, it keeps its level.
        lib.importedFile("/gone/Old.otf", 16);
        auto migrator = lib.migrator(c.previousAppVersion);
        Orders ran;
        recordOrders(*migrator, ran);
        LogLines log;
        NoWork progression;
        migrator->migrate(progression);
        EXPECT_EQ(ran, c.steps) << what;
        EXPECT_EQ(stepLines(log), c.logged) << what;
        EXPECT_EQ(lib.storedVersion(), c.storedAfter) << what;
        EXPECT_EQ(lib.remoteMigrations, c.remoteMigrations) << what;
    }
}

TEST(DataMigrationRun, NeedsMigrationBelowTheCurrentVersionOrWhileImportedFilesLagBehind)
{
    struct Case {
        std::optional<std::int64_t> stored;
        std::vector<std::pair<std::string, std::int64_t>> files;
        bool needed;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {}, true},
        {18, {{"/f/a.otf", 19}}, true},
        {19, {}, false},
        {19, {{"/f/a.otf", 19}, {"/f/b.otf", 20}}, false},
        {19, {{"/f/a.otf", 19}, {"/f/b.otf", 16}}, true},
        {25, {}, false},
        {25, {{"/f/b.otf", 0}}, true},
    };
    for (const auto& c : cases) {
        OldLibrary lib(c.stored);
        for (const auto& [path, level] : c.files)
            lib.importedFile(path, level);
        EXPECT_EQ(lib.migrator()->needsMigration(), c.needed)
            << (c.stored ? *c.stored : -1) << " with " << c.files.size() << " files";
    }
}

TEST(DataMigrationRun, EstimatedWorkCountsBookmarksTwiceUpToVersionOneAndLaggingFilesOnce)
{
    struct Case {
        std::optional<std::int64_t> stored;
        std::int64_t work;
    };
    // 1,000 bookmarks: 600 imported files below the current level, 100 at
    // it, 300 folders.
    const std::vector<Case> cases = {{std::nullopt, 2600}, {1, 2600}, {2, 600}, {19, 600}};
    for (const auto& c : cases) {
        OldLibrary lib(c.stored);
        lib.db->write([&] {
            for (int i = 0; i < 1000; ++i) {
                ManagedBookmark bm;
                bm.id = "b" + std::to_string(i);
                bm.path = "/fonts/" + bm.id;
                bm.setStorableType(i < 700 ? StorableBookmarkType::implicitlyImportedFile
                                           : StorableBookmarkType::importedDirectory);
                bm.migration = i < 600 ? 12 : 19;
                lib.db->add(bm);
            }
        });
        EXPECT_EQ(lib.migrator()->estimatedWork(), c.work) << (c.stored ? *c.stored : -1);
    }
}

TEST(DataMigrationRun, AnEmptyLibraryEstimatesNothing)
{
    OldLibrary lib(std::nullopt);
    EXPECT_EQ(lib.migrator()->estimatedWork(), 0);
}

TEST(DataMigrationRun, ALibraryThatCannotBeOpenedFailsTheEstimateAndNeedsNoRunWhenCurrent)
{
    DatabaseConfiguration broken;
    broken.file = makeTempDir("store") / "no such folder" / "library.sqlite";
    auto defaults = scratchDefaults("prefs");
    defaults->set(DataMigrator::versionKey, std::int64_t{19});
    DataMigrator migrator(defaults, 0, {}, broken);
    EXPECT_FALSE(migrator.needsMigration());
    EXPECT_ANY_THROW(migrator.estimatedWork());
}

TEST(DataMigrationRun, AFailingStepEndsTheRunAndLeavesTheStoredVersion)
{
    OldLibrary lib(11);
    auto migrator = lib.migrator();
    Orders ran;
    recordOrders(*migrator, ran);
    migrator->replaceStep(14, [&ran](ProgressUpdatable&) {
        ran.push_back(14);
        throw std::runtime_error("languages unreadable");
    });
    NoWork progression;
    EXPECT_THROW(migrator->migrate(progression), std::runtime_error);
    EXPECT_EQ(ran, (Orders{12, 13, 14}));
    EXPECT_EQ(lib.storedVersion(), 11);

    // The next launch runs the same steps again and then stores the version.
    auto next = lib.migrator();
    EXPECT_TRUE(next->needsMigration());
    next->migrate(progression);
    EXPECT_EQ(lib.storedVersion(), 19);
}

TEST(DataMigrationRun, AFailingLayoutMigrationIsLoggedAndTheRunGoesOn)
{
    OldLibrary lib(13);
    lib.layoutPresets = [] { throw std::runtime_error("layouts folder unreadable"); };
    LogLines log;
    NoWork progression;
    lib.migrator()->migrate(progression);
    EXPECT_EQ(countOf(log, LogLines::Level::error, "Could not migrate layout presets"), 1u);
    EXPECT_EQ(countOf(log, LogLines::Level::error, "layouts folder unreadable"), 1u);
    EXPECT_EQ(countOf(log, LogLines::Level::info, "Migrating languages"), 1u);
    EXPECT_EQ(lib.storedVersion(), 19);
}

TEST(DataMigrationRun, NeutralValuesAreRecomputedForEveryFaceUpToNineAndForPrimaryFacesUpToTwelve)
{
    struct Case {
        std::int64_t stored;
        bool plainRecomputed;
        bool primaryRecomputed;
    };
    const std::vector<Case> cases = {{9, true, true}, {11, false, true}, {12, false, true}, {13, false, false}};
    // Values no face can be given, so a recomputed one shows.
    constexpr double plainSentinel = 123456.5;
    constexpr double primarySentinel = 123456.5 - PrimaryFontRepo::primaryShift;
    for (const auto& c : cases) {
        OldLibrary lib(c.stored);
        auto plain = lib.font("plain");
        auto primary = lib.font("primary");
        lib.db->write([&] {
            lib.db->modify<ManagedFont>(plain.key, [&](ManagedFont& f) { f.neutral = plainSentinel; });
            lib.db->modify<ManagedFont>(primary.key, [&](ManagedFont& f) { f.neutral = primarySentinel; });
        });
        NoWork progression;
        lib.migrator()->migrate(progression);
        const auto plainAfter = storedRecord<ManagedFont>(*lib.db, "plain").neutral;
        const auto primaryAfter = storedRecord<ManagedFont>(*lib.db, "primary").neutral;
        EXPECT_EQ(plainAfter != plainSentinel, c.plainRecomputed) << c.stored;
        EXPECT_EQ(primaryAfter != primarySentinel, c.primaryRecomputed) << c.stored;
        // A primary face keeps its mark.
        EXPECT_LT(primaryAfter, 0) << c.stored;
        EXPECT_GE(plainAfter, 0) << c.stored;
    }
}

TEST(DataMigrationRun, TheOldTemporaryActivationTagBecomesTheProgramsOrGoes)
{
    struct Case {
        const char* what;
        bool programTagExists;
        Names fontTags;      // of the font that carried the old tag
        Names otherFontTags; // of a font on the program's tag, when it exists
    };
    const std::vector<Case> cases = {
        {"only the old tag", false, {"glyphora/active/temporary"}, {}},
        {"both tags", true, {}, {"glyphora/active/temporary"}},
    };
    for (const auto& c : cases) {
        OldLibrary lib(1);
        lib.userTags({"glyphora/temp-active"});
        lib.font("carried", "", {"glyphora/temp-active"});
        if (c.programTagExists) {
            lib.programTag("glyphora/active/temporary");
            lib.font("other", "", {"glyphora/active/temporary"});
        }
        NoWork progression;
        lib.migrator()->migrate(progression);
        TagRepo repo(lib.db);
        EXPECT_FALSE(repo.tag("glyphora/temp-active")) << c.what;
        auto programTag = repo.tag("glyphora/active/temporary");
        ASSERT_TRUE(programTag) << c.what;
        EXPECT_FALSE(programTag->isOwnedByUser) << c.what;
        EXPECT_FALSE(programTag->parent) << c.what;
        EXPECT_EQ(lib.tagsOf("carried"), c.fontTags) << c.what;
        if (c.programTagExists) {
            EXPECT_EQ(lib.tagsOf("other"), c.otherFontTags) << c.what;
        }
    }
}

TEST(DataMigrationRun, TheImportedAdobeFontsFolderTagTakesItsFixedName)
{
    const std::string adobe = "/home/u/Library/Application Support/Adobe/CoreSync/plugins/livetype";
    struct Case {
        const char* what;
        std::optional<std::filesystem::path> folder;
        bool imported;
        Names tagsAfter;
    };
    const std::vector<Case> cases = {
        {"imported", adobe + "/", true, {"//Adobe"}},
        {"never imported", adobe, false, {}},
        {"no home folder", std::nullopt, true, {adobe}},
    };
    for (const auto& c : cases) {
        OldLibrary lib(0);
        lib.adobeFontsFolder = c.folder;
        if (c.imported)
            lib.font("a", "", {lib.programTag(adobe).name});
        NoWork progression;
        lib.migrator(1515)->migrate(progression);
        EXPECT_EQ(lib.tagsOf("a"), c.imported ? c.tagsAfter : Names{"<deleted>"}) << c.what;
        EXPECT_EQ(TagRepo(lib.db).tag(adobe).has_value(), c.imported && !c.folder) << c.what;
    }
}

// Active fonts without a date get an approximate one, or the system date
// when they cannot be deactivated; a date already stored, recorded when the
// font was activated or by an earlier run, stays as it is, also when the
// step runs a second time.
TEST(DataMigrationRun, ActiveFontsWithoutADateGetAnApproximateDateOrTheSystemDateWhenProtected)
{
    using Determination = ActivationRepo::ActivationMeta::Determination;
    OldLibrary lib(15);
    lib.programTag("glyphora/active");
    lib.programTag("glyphora/active/temporary");
    auto userFile = lib.bookmark("u", "/home/u/fonts/A.otf", StorableBookmarkType::implicitlyImportedFile);
    auto systemFile = lib.bookmark("s", "/usr/share/fonts/B.otf", StorableBookmarkType::implicitlyImportedFile);
    const Date exact = ActivationRepo::wholeSecond(std::chrono::system_clock::now() - std::chrono::hours(24));
    for (const auto& [id, file] : {std::pair{"user", userFile.key}, std::pair{"system", systemFile.key}}) {
        auto font = lib.font(id, "", {"glyphora/active"}, Link<ManagedBookmark>(file));
        lib.db->write([&] { lib.db->modify<ManagedFont>(font.key, [&](ManagedFont& f) { f.activated = exact; }); });
        lib.font(std::string(id) + " undated", "", {"glyphora/active"}, Link<ManagedBookmark>(file));
    }
    auto idleFile = lib.bookmark("i", "/home/u/fonts/C.otf", StorableBookmarkType::implicitlyImportedFile);
    auto idle = lib.font("idle", "", {}, Link<ManagedBookmark>(idleFile.key));
    lib.db->write([&] { lib.db->modify<ManagedFont>(idle.key, [&](ManagedFont& f) { f.activated = exact; }); });

    DataMigrator::Outside outside;
    outside.isProtected = [](const std::filesystem::path& file) { return file.string().starts_with("/usr/"); };
    outside.scriptsFolder = lib.scriptsFolder;
    DataMigrator migrator(lib.defaults, 0, outside, lib.db->configuration());
    NoWork progression;
    migrator.migrate(progression);

    auto undated = storedRecord<ManagedFont>(*lib.db, "user undated").activated;
    ASSERT_TRUE(undated);
    EXPECT_EQ(ActivationRepo::ActivationMeta::determination(*undated), Determination::approximate);
    EXPECT_GT(*undated, exact);
    EXPECT_EQ(storedRecord<ManagedFont>(*lib.db, "system undated").activated,
              std::optional<Date>(ActivationRepo::systemActivationDate));
    // Dates stored before the run, of active and of inactive fonts, stay.
    for (const char* id : {"user", "system", "idle"})
        EXPECT_EQ(storedRecord<ManagedFont>(*lib.db, id).activated, std::optional<Date>(exact)) << id;

    // Run again (a library whose data version was lost): nothing moves.
    lib.db->write([&] { lib.db->storeNumber(DataMigrator::libraryVersionName, 0); });
    DataMigrator again(lib.defaults, 0, outside, lib.db->configuration());
    again.migrate(progression);
    EXPECT_EQ(storedRecord<ManagedFont>(*lib.db, "user undated").activated, undated);
    for (const char* id : {"user", "system", "idle"})
        EXPECT_EQ(storedRecord<ManagedFont>(*lib.db, id).activated, std::optional<Date>(exact)) << id;
}

// The data version lives in the library: preferences that are lost or
// reset (no key, or an older value) start no run, and a library without a
// version of its own takes the one the preferences kept, once.
TEST(DataMigrationRun, TheDataVersionIsTheLibrarysOwnAndIsTakenFromThePreferencesOnce)
{
    OldLibrary lib(19);
    {
        auto migrator = lib.migrator();
        EXPECT_EQ(migrator->currentVersion(), 19);
        EXPECT_FALSE(migrator->needsMigration());
    }
    EXPECT_EQ(lib.storedVersion(), 19);

    for (const std::optional<std::int64_t>& preferences : {std::optional<std::int64_t>(), std::optional<std::int64_t>(3)}) {
        lib.defaults->remove(DataMigrator::versionKey);
        if (preferences)
            lib.defaults->set(DataMigrator::versionKey, *preferences);
        auto migrator = lib.migrator();
        EXPECT_EQ(migrator->currentVersion(), 19);
        EXPECT_FALSE(migrator->needsMigration());
        EXPECT_EQ(lib.storedVersion(), 19);
    }

    // A run stores the version in the library, never in the preferences.
    OldLibrary fresh(std::nullopt);
    EXPECT_EQ(fresh.migrator()->currentVersion(), 0);
    EXPECT_EQ(fresh.storedVersion(), std::nullopt);
    NoWork progression;
    fresh.migrator()->migrate(progression);
    EXPECT_EQ(fresh.storedVersion(), 19);
    EXPECT_FALSE(fresh.defaults->object(DataMigrator::versionKey).has_value());
    EXPECT_FALSE(fresh.migrator()->needsMigration());
}

TEST(DataMigrationRun, TheScriptsFolderBookmarkBecomesAWritableScriptsFolderBookmark)
{
    struct Case {
        const char* what;
        bool hasScriptsFolder;
        bool scriptsBookmark; // a stored bookmark of the scripts folder
        bool otherBookmark;   // any other stored bookmark
        bool fails;
    };
    const std::vector<Case> cases = {
        {"stored", true, true, true, false},
        {"never stored", true, false, true, false},
        {"no scripts folder, empty library", false, false, false, false},
        {"no scripts folder, bookmarks stored", false, false, true, true},
    };
    for (const auto& c : cases) {
        OldLibrary lib(1);
        const auto folder = *lib.scriptsFolder;
        if (!c.hasScriptsFolder)
            lib.scriptsFolder.reset();
        if (c.otherBookmark)
            lib.bookmark("font", "/fonts/A.otf", StorableBookmarkType::implicitlyImportedFile);
        std::optional<ManagedBookmark> scripts;
        if (c.scriptsBookmark) {
            // An older version kept it as a read-only folder the user had linked.
            scripts = lib.bookmark("scripts", folder.string(), StorableBookmarkType::importedDirectory);
            lib.db->write([&] {
                lib.db->modify<ManagedBookmark>(scripts->key, [](ManagedBookmark& b) { b.data = {1, 2, 3}; });
            });
        }
        LogLines log;
        NoWork progression;
        auto migrator = lib.migrator(1515);
        if (c.fails) {
            EXPECT_THROW(migrator->migrate(progression), NilError) << c.what;
            EXPECT_EQ(lib.storedVersion(), 1) << c.what;
        } else {
            migrator->migrate(progression);
            EXPECT_EQ(lib.storedVersion(), 19) << c.what;
        }
        EXPECT_EQ(countOf(log, LogLines::Level::warning, "Could not get scripting dir for migration"),
                  c.hasScriptsFolder ? 0u : 1u)
            << c.what;
        EXPECT_EQ(countOf(log, LogLines::Level::debug, "Scripting directory not available"),
                  c.hasScriptsFolder && !c.scriptsBookmark ? 1u : 0u)
            << c.what;
        if (scripts) {
            auto after = storedRecord<ManagedBookmark>(*lib.db, "scripts");
            EXPECT_EQ(after.storableType(), StorableBookmarkType::scriptingDirectory) << c.what;
            EXPECT_TRUE(after.isWritable && after.isExplicit && after.isDirectory && !after.isImported) << c.what;
            EXPECT_EQ(after.path, folder.string()) << c.what;
            EXPECT_EQ(after.data, (Bytes{1, 2, 3})) << c.what;
        }
    }
}

TEST(DataMigrationRun, TheBookmarkStepsRunInTheirPlacesWithTheRunsProgression)
{
    OldLibrary lib(1);
    Lines calls;
    DataMigrator::Outside outside;
    outside.scriptsFolder = lib.scriptsFolder;
    outside.migrateDirectories = [&] { calls.push_back("directories"); };
    outside.migrateBookmarks = [&](ProgressUpdatable& progression) {
        calls.push_back("bookmarks");
        progression.increment();
    };
    DataMigrator withSteps(lib.defaults, 1515, outside, lib.db->configuration());
    NoWork progression;
    withSteps.migrate(progression);
    EXPECT_EQ(calls, (Lines{"directories", "bookmarks"}));
    EXPECT_GE(progression.done, 1);

    // A failing folder step stops the run before the file step.
    OldLibrary failing(1);
    calls.clear();
    outside.scriptsFolder = failing.scriptsFolder;
    outside.migrateDirectories = [&] { throw std::runtime_error("folders unreadable"); };
    DataMigrator broken(failing.defaults, 1515, outside, failing.db->configuration());
    EXPECT_THROW(broken.migrate(progression), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(failing.storedVersion(), 1);
}

TEST(DataMigrationRun, TagsNamedWithTheProgramsCharactersTakeAnUnderscoreUpToVersionFive)
{
    for (const std::int64_t stored : {5, 6}) {
        OldLibrary lib(stored);
        lib.userTags({"#draft", "!old/sub", "keep"});
        lib.font("f", "", {"#draft"});
        NoWork progression;
        lib.migrator()->migrate(progression);
        const Names expected = stored <= 5 ? Names{"_draft", "_old", "_old/sub", "keep"}
                                           : Names{"!old", "!old/sub", "#draft", "keep"};
        EXPECT_EQ(lib.allTagNames(), expected) << stored;
        EXPECT_EQ(lib.tagsOf("f"), (Names{stored <= 5 ? "_draft" : "#draft"})) << stored;
    }
}

TEST(DataMigrationRun, TagsWhoseParentChainsLoopEndTheRunWithEveryTagAndFontKept)
{
    OldLibrary lib(0);
    auto setParent = [&](const ManagedTag& tag, const ManagedTag& parent) {
        lib.db->write([&] {
            lib.db->modify<ManagedTag>(tag.key, [&](ManagedTag& stored) { stored.parent = parent.key; });
        });
    };
    // A tag that is its own parent, two of one name that are each other's
    // parent, and a ring of three names.
    auto self = lib.userTags({"self"})[0];
    setParent(self, self);
    auto twin = lib.userTags({"twin"})[0];
    ManagedTag otherTwin("twin", true, twin.key);
    lib.db->write([&] { lib.db->add(otherTwin); });
    setParent(twin, otherTwin);
    auto ring = lib.userTags({"r1", "r2", "r3"});
    setParent(ring[0], ring[2]);
    setParent(ring[1], ring[0]);
    setParent(ring[2], ring[1]);
    lib.font("f", "", {"self", "twin", "r1", "r2", "r3"});
    const Names before = lib.allTagNames();

    NoWork progression;
    lib.migrator(1514)->migrate(progression);

    EXPECT_EQ(lib.allTagNames(), before);
    EXPECT_EQ(lib.tagsOf("f"), (Names{"self", "twin", "r1", "r2", "r3"}));
    // The tags whose parent bore their own name are at the top now.
    EXPECT_FALSE(lib.db->object(lib.db->object<ManagedTag>(self.key)->parent));
    EXPECT_FALSE(lib.db->object(lib.db->object<ManagedTag>(twin.key)->parent));
    EXPECT_EQ(lib.storedVersion(), 19);
}
