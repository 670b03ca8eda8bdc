// The real program's list opened over a real-shaped collection of 10,000
// faces and over ten times as many: the collection (bench/CollectionLibrary.h)
// imported once, then its font records copied nine times as nine more rounds
// of the collection would hold them (families, full and PostScript names
// renamed, each round's faces in families of their own, with the same tags,
// features and languages), the copies pointing at the same files. The
// program runs under a private X display (Xvfb) with a private home showing
// the list (the table); the whole screen is grabbed from the start, and the
// figure is the time from the start to the first grab that already shows the
// screen the program settles on (unchanged for two seconds): the list with
// its rows, and the sidebar and the window around it. The 10,000 faces are
// the like-for-like reference of the same run. Goal: under 1 s at 100,000
// faces.
//
// Both libraries are made here, not by the program, so the program's first
// start over each runs the one-time migration of the library's data (the
// faces' neutral values among it: seconds at 100,000 faces) after the list is
// shown. That start is not counted: it is left running until the program has
// stored that the migration is done, so every counted start is a later one,
// as a user's every start but the first is. Stopped earlier, the migration
// would be rolled back and run again by the first counted start.
//
//     bench_collection_list_open COLLECTION [runs]      (default: 3)
// COLLECTION may also come from GLYPHORA_COLLECTION. Needs Xvfb.

#include "CollectionLibrary.h"
#include "LoadAverage.h"
#include "ProgramRuns.h"

#include "storage/ManagedFamily.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedTag.h"
#include "storage/ManagedVarAxis.h"
#include "storage/migrations/DataMigrator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace glyphora;
using namespace glyphora::bench;
using namespace glyphora::bench::program;

constexpr auto settleTime = 2s;
constexpr auto runLimit = 90s;

// The name of round `round` of the collection: the name with " R<round>"
// (or "-R<round>" for PostScript names) after it.
std::string inRound(const std::string& name, char separator, int round)
{
    return name + separator + "R" + std::to_string(round);
}

// A copy of the imported library with `copies` more rounds of its faces.
CollectionLibrary multiplied(const CollectionLibrary& imported, int copies)
{
    namespace fs = std::filesystem;
    CollectionLibrary library;
    library.file = scratchFolder() / "collection-rounds.sqlite";
    fs::copy_file(imported.file, library.file, fs::copy_options::overwrite_existing);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        DatabaseConfiguration configuration;
        configuration.file = library.file;
        const auto db = Database::open(configuration);
        const auto fonts = db->objects<ManagedFont>();
        const auto families = db->objects<ManagedFamily>();
        std::vector<ObjectKey> keys;
        for (const auto& font : fonts)
            keys.push_back(font.key);
        const auto tags = db->listKeysOf(ManagedFont::tags, keys);
        const auto features = db->listKeysOf(ManagedFont::features, keys);
        const auto languages = db->listKeysOf(ManagedFont::languages, keys);
        const auto axes = db->listKeysOf(ManagedFont::variationAxes, keys);
        db->write([&] {
            db->pauseSearchIndex<ManagedFont>();
            for (int round = 1; round <= copies; ++round) {
                std::unordered_map<ObjectKey, ObjectKey> familyOf;
                for (ManagedFamily family : families) {
                    const ObjectKey original = family.key;
                    family.name = inRound(family.name, ' ', round);
                    if (family.localizedName)
                        family.localizedName = inRound(*family.localizedName, ' ', round);
                    family.sortName = inRound(family.sortName, ' ', round);
                    db->add(family);
                    familyOf.emplace(original, family.key);
                }
                std::vector<Database::ListAppend> tagAppends, featureAppends, languageAppends, axisAppends;
                for (ManagedFont font : fonts) {
                    const ObjectKey original = font.key;
                    font.id += "-" + std::to_string(round);
                    font.name = inRound(font.name, '-', round);
                    font.displayName = inRound(font.displayName, ' ', round);
                    if (font.localizedDisplayName)
                        font.localizedDisplayName = inRound(*font.localizedDisplayName, ' ', round);
                    font.familyName = inRound(font.familyName, ' ', round);
                    if (font.family)
                        font.family = familyOf.at(*font.family);
                    db->add(font);
                    const auto append = [&](const auto& lists, std::vector<Database::ListAppend>& appends) {
                        if (auto found = lists.find(original); found != lists.end())
                            appends.push_back({font.key, found->second});
                    };
                    append(tags, tagAppends);
                    append(features, featureAppends);
                    append(languages, languageAppends);
                    append(axes, axisAppends);
                }
                db->appendToLists(ManagedFont::tags, tagAppends);
                db->appendToLists(ManagedFont::features, featureAppends);
                db->appendToLists(ManagedFont::languages, languageAppends);
                db->appendToLists(ManagedFont::variationAxes, axisAppends);
            }
            db->resumeSearchIndex<ManagedFont>();
        });
        sqlite3* raw = nullptr;
        if (sqlite3_open(library.file.c_str(), &raw) == SQLITE_OK)
            sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        std::printf("collection in rounds: %zu faces, %zu more\n", fonts.size(), fonts.size() * copies);
        std::fflush(stdout);
        _exit(fonts.empty() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    library.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return library;
}

// The version of its data the library holds, as the program's migration
// stores it when done; 0 when it holds none (or cannot be read).
std::int64_t dataVersionOf(const fs::path& file)
{
    sqlite3* raw = nullptr;
    std::int64_t version = 0;
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(raw, 1000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(raw, "SELECT value FROM library_values WHERE name = ?", -1, &statement, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(statement, 1, DataMigrator::libraryVersionName, -1, SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW)
                version = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(raw);
    return version;
}

// Waits, up to the limit from the start, until the library holds the
// program's current data version; whether it came to.
bool waitForMigration(const fs::path& file, Clock::time_point start, Clock::duration limit)
{
    while (dataVersionOf(file) < DataMigrator::currentDataVersion) {
        if (Clock::now() - start > limit)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

std::uint64_t screenHash(const Screen& screen)
{
    const auto pixels = screen.grab();
    return pixels ? hashOf(*pixels) : 0;
}

void print(const char* name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("  %-30s median %6.0f ms, worst %6.0f ms (fastest %.0f)\n", name, values[values.size() / 2],
                values.back(), values.front());
}

} // namespace

int main(int argc, char** argv)
{
    sandbox();
    const auto folder = collectionFolder(argc, argv);
    if (!folder) {
        std::printf("collection list open: no collection (give its folder, or set GLYPHORA_COLLECTION; "
                    "shared/tools/collection DIR 10000 makes one)\n");
        return 0;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const CollectionLibrary imported = importCollection(*folder);
    if (!imported.ok)
        return 1;
    const CollectionLibrary rounds = multiplied(imported, 9);
    if (!rounds.ok)
        return 1;
    const std::vector<std::string> program{std::string(GLYPHORA_BINARY_DIR) + "/glyphora"};
    std::vector<double> figures[2];
    int index = 0;
    for (const CollectionLibrary* library : {&imported, &rounds}) {
        const fs::path home = programHome(library->file, index == 0 ? "ten-thousand" : "hundred-thousand");
        std::ofstream(home / "config/glyphora/preferences.json")
            << R"({"overviewTable": true, "importSystemFonts": false, "collapseFamilies": false})";
        PrivateDisplay world(home);
        if (!world.screen->isOpen()) {
            std::printf("collection list open: no X display (is Xvfb installed?)\n");
            return 2;
        }
        // A first start, not counted, answers what only a first start asks
        // and runs the library's one-time migration to its end.
        for (int run = 0; run <= runs; ++run) {
            const std::uint64_t before = screenHash(*world.screen);
            const auto start = Clock::now();
            const pid_t child = spawn(program, world.environment, home / "program.log");
            const Settled settled = settle(*world.screen, start, before, false, settleTime, runLimit);
            const bool migrated = run > 0 || waitForMigration(home / "data/glyphora/library.sqlite", start, runLimit);
            if (run == 0)
                std::printf("%s faces, first start (not counted): migrated %.0f ms from exec\n",
                            index == 0 ? "10,032" : "100,320", msBetween(start, Clock::now()));
            stop(child);
            if (!settled.ok || !migrated) {
                std::printf(settled.ok ? "the library's migration never ended\n" : "the screen never settled\n");
                return 1;
            }
            if (run > 0) {
                figures[index].push_back(settled.ms);
                std::printf("%s faces, start %d: the list shown %.0f ms from exec (a grab every %.0f ms); load %s\n",
                            index == 0 ? "10,032" : "100,320", run, settled.ms, settled.grabIntervalMs,
                            loadAverage().c_str());
                std::fflush(stdout);
            }
        }
        ++index;
    }
    std::printf("collection list open, from exec to the settled list:\n");
    print("10,032 faces (reference)", figures[0]);
    print("100,320 faces (goal 1000 ms)", figures[1]);
    printLoadAverage("after these figures");
    return 0;
}
