// The real program asked to end by SIGTERM, as the desktop asks at logout, at
// random moments of its longest work: a start over a large library, the
// start's import of a few hundred faces and the migration of an older
// library. Each time it ends within two seconds, and the library is sound
// and holds either all of the work or none of it. And a library holding more
// tags than the program can show is refused at once with its reason.

#include "AppQtTestSupport.h"
#include "ProgramWorld.h"
#include "TestEnvironment.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/TagRepo.h"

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

void execute(const fs::path& library, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(library.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// `count` user tags, named "T<n>/t<m>" and "Tag <n>", and a link from each of
// the first fonts to thirty of them.
void addTags(const fs::path& library, int count)
{
    execute(library, "BEGIN;"
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                         std::to_string(count) +
                         ") INSERT INTO tag (name, isOwnedByUser, isPinned) SELECT CASE WHEN i % 2 THEN 'T' || (i / "
                         "1000) || '/t' || i ELSE 'Tag ' || i END, 1, 0 FROM n;"
                         "INSERT INTO font_tag (font, position, tag) SELECT f._key, 1000 + t.rn, t._key FROM font f "
                         "JOIN (SELECT _key, row_number() OVER (ORDER BY _key DESC) AS rn FROM tag "
                         "WHERE isOwnedByUser = 1) t ON t.rn <= 30;"
                         "COMMIT;");
}

void copyLibrary(const fs::path& from, const fs::path& to)
{
    for (const char* companion : {"", "-wal"}) {
        fs::path source = from, target = to;
        source += companion;
        target += companion;
        fs::remove(target);
        if (fs::exists(source))
            fs::copy_file(source, target);
    }
}

// What the work changes, or "damaged".
struct LibraryState {
    std::int64_t version = -1, fonts = -1, tags = -1, links = -1;
    bool operator==(const LibraryState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LibraryState& s)
{
    return out << "version " << s.version << ", fonts " << s.fonts << ", tags " << s.tags << ", links " << s.links;
}

LibraryState stateOf(const fs::path& library)
{
    sqlite3* db = nullptr;
    std::string integrity;
    if (sqlite3_open_v2(library.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            integrity = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    EXPECT_EQ(integrity, "ok") << library;
    return {testing::queryNumber(library, "PRAGMA user_version"),
            testing::queryNumber(library, "SELECT count(*) FROM font"),
            testing::queryNumber(library, "SELECT count(*) FROM tag"),
            testing::queryNumber(library, "SELECT count(*) FROM font_tag")};
}

// A fontconfig configuration that lists only `folder`.
void useFontFolder(ProgramWorld& world, const fs::path& folder)
{
    fs::create_directories(folder);
    const fs::path conf = world.root() / "fonts.conf";
    testing::writeFile(conf, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + folder.string() + "</dir><cachedir>" +
                                 (world.root() / "cache" / "fontconfig").string() + "</cachedir></fontconfig>\n");
    world.setEnvironment("FONTCONFIG_FILE", QString::fromStdString(conf.string()));
}

// `count` distinct faces: fixture fonts, each copy told apart by four bytes
// after its tables (its digest differs; its tables do not).
void writeDistinctFaces(const fs::path& folder, int count)
{
    fs::create_directories(folder);
    const std::vector<std::string> sources = {"GlyphoraTestFacts-LightItalic.ttf", "GlyphoraTestSymbol-Regular.ttf",
                                              "GlyphoraTestFacts-Condensed.ttf"};
    std::vector<std::string> bytes;
    for (const auto& source : sources) {
        std::ifstream in(testing::fixture("fonts/" + source), std::ios::binary);
        bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        bytes.back().resize((bytes.back().size() + 3) / 4 * 4, '\0');
    }
    for (int i = 0; i < count; ++i) {
        std::string face = bytes[static_cast<std::size_t>(i) % bytes.size()];
        for (int shift = 24; shift >= 0; shift -= 8)
            face.push_back(static_cast<char>((i >> shift) & 0xff));
        testing::writeFile(folder / ("face-" + std::to_string(i) + ".ttf"), face);
    }
}

bool ended(QProcess& program, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (program.state() != QProcess::NotRunning && timer.elapsed() < limitMs)
        program.waitForFinished(20);
    return program.state() == QProcess::NotRunning;
}

// One kind of work: a world that is about to do it when the program starts,
// made fresh for every run.
struct Work {
    std::string name;
    std::function<void(ProgramWorld&)> prepare;
    int rounds;
    // A state between its steps, each of them whole (given the state after all).
    std::function<bool(const LibraryState& state, const LibraryState& after)> between = {};
};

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
         6},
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
            EXPECT_TRUE(none || state == after || (work.between && work.between(state, after)))
                << "round " << round << ", SIGTERM " << wait << " ms after the start: " << state << "; before "
                << before << "; after " << after;
        }
    }
}

TEST(QuitSignal, ALibraryWithMoreTagsThanTheProgramShowsIsRefusedAtOnceAndLeftAsItWas)
{
    ProgramWorld world("too-many-tags");
    useFontFolder(world, world.root() / "fonts");
    {
        DatabaseConfiguration configuration;
        configuration.file = world.library();
        Database::open(configuration);
    }
    addTags(world.library(), static_cast<int>(TagRepo::maxStoredTags) + 1);
    const LibraryState before = stateOf(world.library());

    QProcess& program = world.start();
    // Refused before any tag is read: the start once read them all for the
    // sidebar, and a million tags kept the window away for minutes.
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Could not launch app") > 0; }, 10000))
        << world.log();
    EXPECT_EQ(world.logged("The library holds more tags than the program reads"), 1u) << world.log();
    EXPECT_EQ(program.state(), QProcess::Running);
    program.terminate();
    EXPECT_TRUE(ended(program, 2000 * testing::waitScale()));
    EXPECT_EQ(stateOf(world.library()), before);
}

} // namespace
} // namespace glyphora
