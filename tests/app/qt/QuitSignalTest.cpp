// The real program asked to end by SIGTERM, as the desktop asks at logout, at
// random moments of its longest work: a start over a large library, the
// start's import of a few hundred faces and the migration of an older
// library (a restore, which needs its question answered by a key, is in
// tests/x11/app). Each time it ends within two seconds, and the library is
// sound and holds either all of the work or none of it, or, for the
// migration, whole steps of it that the next start completes. And a library beyond
// the program's bounds is refused at once with its reason.

#include "AppQtTestSupport.h"
#include "ProgramWorld.h"
#include "QuitSignalSupport.h"
#include "TestEnvironment.h"
#include "foundation/TextBounds.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/LibrarySchema.h"
#include "storage/migrations/DataMigrator.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <random>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramWorld;
using namespace testing::quitsignal;

// One kind of work: a world that is about to do it when the program starts,
// made fresh for every run.
struct Work {
    std::string name;
    std::function<void(ProgramWorld&)> prepare;
    int rounds;
    // A state between its steps, each of them whole (given the state after all).
    std::function<bool(const LibraryState& state, const LibraryState& after)> between = {};
    // Whether the library is one the next start takes the work up again
    // from: it then ends in the state after all.
    std::function<bool(const fs::path& library, const LibraryState& state, const LibraryState& after)> resumes = {};
};

// The data version the library holds; 0 when it holds none.
std::int64_t dataVersion(const fs::path& library)
{
    const std::string sql = "SELECT coalesce((SELECT value FROM " + std::string(LibrarySchema::valuesTable) +
                            " WHERE name = '" + DataMigrator::libraryVersionName + "'), 0)";
    return queryNumber(library, sql.c_str());
}

TEST(QuitSignal, SigtermAtRandomMomentsOfTheLongestWorkEndsTheProgramSoonAndLeavesNothingHalfDone)
{
    // A library the program has started over once, with the fonts of a folder.
    const fs::path started = testing::makeTempDir("quit-signal-template") / "library.sqlite";
    {
        ProgramWorld world("quit-signal-first");
        const fs::path fonts = world.root() / "fonts";
        writeDistinctFaces(fonts, 40);
        useFontFolder(world, fonts);
        QProcess& program = world.start();
        ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Synchronizing done") > 0; }))
            << world.log();
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(20000));
        copyLibrary(world.library(), started);
    }
    addTags(started, static_cast<int>(TagRepo::maxTags));

    const std::vector<Work> works = {
        {"start over 100,000 tags",
         [&](ProgramWorld& world) {
             useFontFolder(world, world.root() / "fonts");
             copyLibrary(started, world.library());
         },
         8},
        {"import of 400 faces",
         [](ProgramWorld& world) {
             writeDistinctFaces(world.root() / "fonts", 400);
             useFontFolder(world, world.root() / "fonts");
         },
         6,
         // The faces are stored with their import's tag in one write, then
         // tagged as the system's in another.
         [](const LibraryState& state, const LibraryState& after) {
             return state.version == after.version && state.fonts == after.fonts && state.tags == after.tags &&
                    state.links == after.fonts;
         }},
        {"migration of an older library",
         [](ProgramWorld& world) {
             useFontFolder(world, world.root() / "fonts");
             fs::copy_file(testing::fixture("libraries/version15.sqlite"), world.library());
             addTags(world.library(), 30'000);
         },
         6,
         {},
         // The data's migration is steps of their own, each whole, and its
         // version is stored after the last: a library whose schema is
         // brought up to date but whose data version is older has the steps
         // run again at the next start.
         [](const fs::path& library, const LibraryState& state, const LibraryState& after) {
             return state.version == after.version && dataVersion(library) < DataMigrator::currentDataVersion;
         }},
    };

    // The next start in the world ends in the state after all of the work.
    const auto finishesAtNextStart = [](ProgramWorld& world, const LibraryState& after) {
        const LibraryState left = stateOf(world.library());
        const std::size_t synchronized = world.logged("Synchronizing done");
        QProcess& again = world.start();
        ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Synchronizing done") > synchronized; }))
            << world.log();
        again.terminate();
        ASSERT_TRUE(again.waitForFinished(20000));
        EXPECT_EQ(stateOf(world.library()), after) << "the next start did not finish " << left;
        EXPECT_EQ(dataVersion(world.library()), DataMigrator::currentDataVersion);
    };

    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    for (const Work& work : works) {
        SCOPED_TRACE(work.name + ", seed " + std::to_string(seed));
        // One run to its end: the states before and after the work, and how long it takes.
        LibraryState before, after;
        qint64 span = 0;
        {
            ProgramWorld world("quit-signal-whole");
            work.prepare(world);
            if (fs::exists(world.library()))
                before = stateOf(world.library());
            QElapsedTimer timer;
            timer.start();
            QProcess& program = world.start();
            ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Synchronizing done") > 0; }))
                << world.log();
            span = timer.elapsed();
            program.terminate();
            ASSERT_TRUE(program.waitForFinished(20000));
            after = stateOf(world.library());
            if (work.resumes) {
                ASSERT_EQ(dataVersion(world.library()), DataMigrator::currentDataVersion) << world.log();
            }
        }
        if (work.resumes) {
            // The earliest such state: the schema brought up to date as the
            // program opens the library, and the program ended before the
            // data's first step.
            ProgramWorld world("quit-signal-opened");
            work.prepare(world);
            const DatabaseConfiguration previous = DatabaseConfiguration::defaultConfiguration();
            PersistentStore(std::nullopt, world.library()).create().reset();
            DatabaseConfiguration::setDefaultConfiguration(previous);
            const LibraryState opened = stateOf(world.library());
            ASSERT_TRUE(work.resumes(world.library(), opened, after)) << opened;
            finishesAtNextStart(world, after);
        }
        for (int round = 0; round < work.rounds; ++round) {
            ProgramWorld world("quit-signal-round");
            work.prepare(world);
            QProcess& program = world.start();
            const auto wait = std::uniform_int_distribution<qint64>(0, span)(random);
            QThread::msleep(static_cast<unsigned long>(wait));
            program.terminate();
            EXPECT_TRUE(ended(program, 2000 * testing::waitScale()))
                << "round " << round << ", SIGTERM " << wait << " ms after the start\n"
                << world.log();
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished(5000);
            }
            if (!fs::exists(world.library()))
                continue; // ended before the library was made
            const LibraryState state = stateOf(world.library());
            // An empty new library is the state before an import.
            const bool none = state == before || (before.version < 0 && state.fonts == 0);
            const bool whole = none || state == after || (work.between && work.between(state, after));
            if (!whole && work.resumes && work.resumes(world.library(), state, after)) {
                finishesAtNextStart(world, after);
                continue;
            }
            EXPECT_TRUE(whole) << "round " << round << ", SIGTERM " << wait << " ms after the start: " << state
                               << "; before " << before << "; after " << after;
        }
    }
}

// An older library whose migration takes a second or more (most of it its
// check of every tag's fonts): the desktop's SIGTERM once its first step has
// begun stops it between two steps, so that the quit's wait for the library's
// queued writes ends at once. The program ends by its own quit, not by the
// watchdog, without the start's failure alert, leaves the library as one
// file, and the next start runs the rest, ending as a start never stopped.
TEST(QuitSignal, SigtermDuringASlowMigrationStopsItBetweenStepsAndTheNextStartFinishesIt)
{
    const auto prepare = [](ProgramWorld& world) {
        useFontFolder(world, world.root() / "fonts");
        fs::copy_file(testing::fixture("libraries/version15.sqlite"), world.library());
        addTags(world.library(), static_cast<int>(TagRepo::maxTags));
    };
    LibraryState whole;
    {
        ProgramWorld world("quit-migration-whole");
        prepare(world);
        QProcess& program = world.start();
        ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Synchronizing done") > 0; }))
            << world.log();
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(20000));
        whole = stateOf(world.library());
        ASSERT_EQ(dataVersion(world.library()), DataMigrator::currentDataVersion) << world.log();
    }

    // A loaded machine may hear the signal only once the migration has
    // ended: such a run shows nothing, and another is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ProgramWorld world("quit-migration-stopped");
        prepare(world);
        QProcess& program = world.start();
        ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Migrating Directories") > 0; }, 20000))
            << world.log();
        program.terminate();
        ASSERT_TRUE(ended(program, 20000)) << world.log();
        const std::string log = world.log();
        const auto quitBegan = log.find("Termination cleanup...");
        const auto migrated = log.find("Migrated data");
        ASSERT_NE(quitBegan, std::string::npos) << log;
        if (migrated != std::string::npos && migrated < quitBegan)
            continue;
        EXPECT_EQ(testing::occurrences(log, "The data migration stops before step"), 1u) << log;
        EXPECT_EQ(testing::occurrences(log, "Migrated data"), 0u) << log;
        EXPECT_EQ(testing::occurrences(log, "The quit did not end in time"), 0u) << log;
        EXPECT_EQ(testing::occurrences(log, "Could not bootstrap storage"), 0u) << log;
        EXPECT_EQ(testing::occurrences(log, "Quit: the library is closed"), 1u) << log;
        for (const char* companion : {"-wal", "-shm"}) {
            fs::path beside = world.library();
            beside += companion;
            EXPECT_FALSE(fs::exists(beside)) << beside << "\n" << log;
        }
        EXPECT_LT(dataVersion(world.library()), DataMigrator::currentDataVersion);
        // A library migrated in part is not taken for the day's backup.
        EXPECT_EQ(testing::occurrences(log, "No automatic backup: the library's migration is not finished"), 1u)
            << log;
        const fs::path backups = world.library().parent_path() / "backups";
        EXPECT_TRUE(!fs::exists(backups) || fs::is_empty(backups)) << backups;

        QProcess& again = world.start();
        ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Synchronizing done") > 0; }))
            << world.log();
        again.terminate();
        ASSERT_TRUE(again.waitForFinished(20000));
        EXPECT_EQ(dataVersion(world.library()), DataMigrator::currentDataVersion) << world.log();
        EXPECT_EQ(stateOf(world.library()), whole);
        return;
    }
    ADD_FAILURE() << "the migration ended before the program heard the signal, three times";
}

// A library beyond the program's bounds, written by another tool or version:
// more tags than the program shows, or one value longer than it reads. Each
// is refused at its opening with its reason, before the rows are read (a
// million tags, or one tag name of 200 MB, once kept the window away for
// longer than a desktop waits), the program still hears SIGTERM, and the
// file is left as it was.
TEST(QuitSignal, ALibraryBeyondTheProgramsBoundsIsRefusedAtOnceAndLeftAsItWas)
{
    const std::string longText = "hex(zeroblob(" + std::to_string(textbounds::storedValueBytes / 2 + 1) + "))";
    struct Case {
        std::string what;
        std::function<void(const fs::path&)> write;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"more tags than the program shows",
         [](const fs::path& library) { addTags(library, static_cast<int>(TagRepo::maxStoredTags) + 1); },
         "The library holds more tags than the program reads"},
        {"a tag name longer than the program reads",
         [&](const fs::path& library) {
             addTags(library, 10);
             execute(library, "UPDATE tag SET name = " + longText + " WHERE _key = (SELECT max(_key) FROM tag)");
         },
         "The library holds a value longer than the program reads"},
        {"a font's notes longer than the program reads",
         [&](const fs::path& library) {
             execute(library, "INSERT INTO font (id, name) VALUES ('raw', 'Raw');"
                              "UPDATE font SET notes = " + longText + " WHERE id = 'raw'");
         },
         "The library holds a value longer than the program reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramWorld world("beyond-bounds");
        useFontFolder(world, world.root() / "fonts");
        {
            DatabaseConfiguration configuration;
            configuration.file = world.library();
            Database::open(configuration);
        }
        c.write(world.library());
        const LibraryState before = stateOf(world.library());
        const std::string bytes = testing::readFile(world.library());

        QProcess& program = world.start();
        ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Could not launch app") > 0; }, 10000))
            << world.log();
        EXPECT_EQ(world.logged(c.logged), 1u) << world.log();
        EXPECT_EQ(program.state(), QProcess::Running);
        program.terminate();
        EXPECT_TRUE(ended(program, 2000 * testing::waitScale()));
        EXPECT_EQ(stateOf(world.library()), before);
        EXPECT_TRUE(testing::readFile(world.library()) == bytes) << "the file was changed";
    }
}

} // namespace
} // namespace glyphora
