#include "foundation/Preferences.h"
#include "base/dispatch/MainQueue.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/SanitizedTag.h"
#include "storage/Sqlite.h"
#include "storage/repos/TagRepo.h"
#include "support/SupportTools.h"

#include <nlohmann/json.hpp>

#include "LogFileCapture.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

class RecordingRunner final : public ProcessRunning {
public:
    explicit RecordingRunner(std::optional<int> status) : status_(status) {}
    std::optional<int> run(const std::string& program, const std::vector<std::string>& arguments) override
    {
        std::lock_guard lock(mutex_);
        calls.push_back({program, arguments});
        return status_;
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;

private:
    std::optional<int> status_;
    std::mutex mutex_;
};

std::optional<std::optional<std::string>> clearAndWait(std::shared_ptr<ProcessRunning> runner,
                                                       SupportTools::CacheHandler handler)
{
    std::optional<std::optional<std::string>> outcome;
    SupportTools::clearFontCache(runner, handler, [&](std::optional<std::string> failure) { outcome = failure; });
    drainMainQueue([&] { return outcome.has_value(); }, std::chrono::seconds(20));
    return outcome;
}

// A library file of its own, opened as the program opens it, with the tag
// "Work" on the fonts "kept" and "lost".
struct ScratchLibrary {
    std::filesystem::path folder = glyphora::testing::makeTempDir("library");
    std::filesystem::path file = folder / "library.sqlite";
    DatabaseConfiguration previous = DatabaseConfiguration::defaultConfiguration();
    PersistentStore store{std::nullopt, file};

    ScratchLibrary()
    {
        auto opened = store.create();
        const auto& db = opened->db();
        const auto work = TagRepo(db).create({SanitizedTag("Work", true)}).front();
        db->write([&] {
            for (const char* id : {"kept", "lost"}) {
                ManagedFont font;
                font.id = id;
                font.name = id;
                font.familyName = "Fam";
                db->add(font);
                db->appendToList(ManagedFont::tags, font.key, work.key);
            }
        });
    }
    ~ScratchLibrary() { DatabaseConfiguration::setDefaultConfiguration(previous); }

    // Deletes the font row the way a file changed without the store would:
    // the tag still lists it.
    void loseFontBehindTheStore()
    {
        sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
        auto statement = raw.prepare("DELETE FROM font WHERE id = 'lost'");
        statement.run();
    }
    std::int64_t danglingLinksOfWork()
    {
        auto db = Database::open(store.config());
        const auto work = TagRepo(db).tag("Work");
        return work ? db->danglingBackLinkCount(ManagedTag::fonts, work->key) : -1;
    }
    std::vector<std::string> tagsOfKept()
    {
        auto db = Database::open(store.config());
        std::vector<std::string> names;
        if (auto font = db->objectForPrimaryKey<ManagedFont>("kept"))
            for (const auto& tag : db->listObjects(ManagedFont::tags, font->key))
                names.push_back(tag.name);
        return names;
    }
};

} // namespace

TEST(SupportTools, IntegrityCheckRepairsTagsListingLostFonts)
{
    for (const bool broken : {false, true}) {
        glyphora::testing::LogCapture log;
        ScratchLibrary library;
        if (broken)
            library.loseFontBehindTheStore();
        EXPECT_EQ(library.danglingLinksOfWork(), broken ? 1 : 0);

        EXPECT_EQ(SupportTools::checkIntegrity(library.store.config()), "Integrity check done");
        EXPECT_EQ(log.count("Integrity check..."), 1u);
        EXPECT_EQ(library.danglingLinksOfWork(), 0);
        // The font still stored keeps its tag through the rebuild.
        EXPECT_EQ(library.tagsOfKept(), std::vector<std::string>{"Work"});
    }
}

TEST(SupportTools, IntegrityCheckFailsWithoutTouchingADamagedOrMissingLibrary)
{
    const auto folder = glyphora::testing::makeTempDir("damaged");
    struct Case {
        const char* name;
        std::optional<std::string> content;
    };
    for (const Case& each : std::vector<Case>{{"damaged", std::string(4096, 'x')}, {"missing", std::nullopt}}) {
        glyphora::testing::LogCapture log;
        DatabaseConfiguration library;
        library.file = folder / (std::string(each.name) + ".sqlite");
        if (each.content)
            glyphora::testing::writeFile(library.file, *each.content);

        EXPECT_EQ(SupportTools::checkIntegrity(library), "Integrity check failed") << each.name;
        EXPECT_EQ(log.count("Could not perform integrity check"), 1u) << each.name;
        if (each.content)
            EXPECT_EQ(glyphora::testing::readFile(library.file), *each.content) << each.name;
        else
            EXPECT_FALSE(std::filesystem::exists(library.file)) << each.name;
    }
}

TEST(SupportTools, ResetDatabaseDeletesTheStoreAndItsCompanionsWithOneWarningEach)
{
    glyphora::testing::LogCapture log;
    const auto folder = glyphora::testing::makeTempDir("store");
    const auto store = folder / "library.sqlite";
    glyphora::testing::writeFile(store, "db");
    glyphora::testing::writeFile(store.string() + "-wal", "wal");
    glyphora::testing::writeFile(folder / "other.txt", "keep");
    SupportTools::resetDatabase(store);
    EXPECT_EQ(glyphora::testing::namesIn(folder), std::vector<std::string>{"other.txt"});
    EXPECT_EQ(log.count("Clearing database..."), 1u);
    EXPECT_EQ(log.count("Removed, "), 2u);
    EXPECT_EQ(log.count("Could not remove"), 2u);
    EXPECT_EQ(log.count("library.sqlite-shm"), 1u);
    EXPECT_EQ(log.count("library.sqlite-journal"), 1u);
}

TEST(SupportTools, ResetPreferencesLeavesOnlyTheDefaults)
{
    auto& prefs = Preferences::shared();
    prefs.set(true, Preferences::importHidden());
    prefs.set(std::int64_t{41}, Preferences::launchCount());
    SupportTools::resetPreferences();
    EXPECT_TRUE(prefs.storage()->persistentDomain().empty());
    EXPECT_FALSE(prefs.boolValue(Preferences::importHidden()));
    // Written through: a new read of the file finds nothing either.
    EXPECT_EQ(nlohmann::json::parse(glyphora::testing::readFile(prefs.storage()->file())), nlohmann::json::object());
}

TEST(SupportTools, ClearFontCacheRunsFcCacheWithAnArgumentList)
{
    struct Case {
        SupportTools::CacheHandler handler;
        std::optional<int> status;
        bool runs;
        bool succeeds;
    };
    using H = SupportTools::CacheHandler;
    const std::vector<Case> cases{
        {H::clear, 0, true, true},     {H::clear, 1, true, false},      {H::clear, std::nullopt, true, false},
        {H::clearAll, 0, false, false}, {H::restart, 0, false, false},
    };
    for (const auto& each : cases) {
        auto runner = std::make_shared<RecordingRunner>(each.status);
        const auto outcome = clearAndWait(runner, each.handler);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(!outcome->has_value(), each.succeeds);
        if (each.runs)
            EXPECT_EQ(runner->calls, (std::vector<std::pair<std::string, std::vector<std::string>>>{{"fc-cache", {"-r"}}}));
        else
            EXPECT_TRUE(runner->calls.empty());
    }
}

TEST(ProcessRunner, ReportsTheExitStatusOrThatNothingRan)
{
    ProcessRunner runner;
    EXPECT_EQ(runner.run("true", {}), 0);
    EXPECT_EQ(runner.run("sh", {"-c", "exit 3"}), 3);
    EXPECT_EQ(runner.run("glyphora-no-such-program", {}), std::nullopt);
    // Arguments are never read by a shell.
    const auto folder = glyphora::testing::makeTempDir("args");
    EXPECT_EQ(runner.run("touch", {(folder / "a; touch b").string()}), 0);
    EXPECT_EQ(glyphora::testing::namesIn(folder), std::vector<std::string>{"a; touch b"});
}
