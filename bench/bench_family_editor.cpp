// The family editor's reads over a large library: 20,000 stored families of
// four faces each (80,000 faces) in eight linked folders, every fourth
// family a one-style family ("Family N Bold", "Family N Light", ...) that a
// merge gathers, and every tenth spread over two folders, which a split
// separates. Both benchmarks read the same store in the same run:
//  - Manual: every family as groups and table rows (families of no fonts);
//  - Suggestions: every merge and split proposed, as table rows.
// The goal: Suggestions at most 3 times Manual, Manual under 2 s.

#include "families/FamilyEditorRepo.h"
#include "library/Tag.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/SanitizedTag.h"

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace glyphora;

namespace {

constexpr int familyCount = 20'000;
constexpr int facesPerFamily = 4;
constexpr int folderCount = 8;

std::string folderPath(int n)
{
    return (bench::scratchFolder() / ("fonts" + std::to_string(n))).string() + "/";
}

void linkFolders(const std::shared_ptr<Database>& db)
{
    for (int n = 0; n < folderCount; ++n) {
        ManagedBookmark bookmark;
        bookmark.id = "dir:" + std::to_string(n);
        bookmark.path = folderPath(n);
        bookmark.setStorableType(StorableBookmarkType::importedDirectory);
        auto stored = DirRepo(db).store({{SanitizedTag(Tag::fromDirectoryPath(bookmark.path).id(), false), bookmark,
                                          DirectoryOptions::defaultOptions}});
        if (!stored.failed.empty())
            throw std::runtime_error("could not link a folder");
    }
}

void storeLibrary(Database& db)
{
    static const char* const styles[] = {"Regular", "Bold", "Light", "Italic"};
    db.write([&] {
        int face = 0;
        for (int f = 0; f < familyCount; ++f) {
            // Every fourth group of four families is one typeface cut into one-style families.
            const bool oneStyle = (f / facesPerFamily) % 4 == 0;
            const int group = f / facesPerFamily;
            // The one-style families of one typeface lie in one folder.
            const int folder = (oneStyle ? group : f) % folderCount;
            ManagedFamily family;
            family.name = oneStyle ? "Type " + std::to_string(group) + " " + styles[f % facesPerFamily]
                                   : "Family " + std::to_string(f);
            family.updateSortName();
            db.add(family);
            for (int s = 0; s < facesPerFamily; ++s, ++face) {
                ManagedBookmark bookmark;
                bookmark.id = "file:" + std::to_string(face);
                // Every tenth family keeps one face in the next folder.
                const int in = (!oneStyle && f % 10 == 0 && s == 0) ? (folder + 1) % folderCount : folder;
                bookmark.path = folderPath(in) + std::to_string(face) + ".otf";
                bookmark.setStorableType(StorableBookmarkType::implicitlyImportedFile);
                ManagedFont font;
                font.id = "font-" + std::to_string(face);
                // A one-style family holds copies of its one face.
                font.name = family.name + "-" + styles[oneStyle ? 0 : s];
                font.familyName = family.name;
                font.subFamilyName = styles[s];
                font.weight = 0.1 * s;
                font.neutral = s;
                font.digest = face;
                font.family = family.key;
                font.bookmark = db.add(bookmark);
                db.add(font);
            }
        }
    });
}

struct Library {
    std::shared_ptr<Database> db;
    Library()
    {
        bench::sandbox();
        DatabaseConfiguration configuration;
        configuration.file = bench::scratchFolder() / "families.sqlite";
        db = Database::open(configuration);
        linkFolders(db);
        storeLibrary(*db);
    }
};

Library& library()
{
    static Library made;
    return made;
}

void Manual(benchmark::State& state)
{
    auto db = library().db;
    FamilyEditorRepo repo([db] { return db; });
    std::size_t rows = 0;
    for (auto _ : state) {
        auto made = FamilyEditorRepo::rows(repo.families({}, false));
        rows = made.rows.size();
        benchmark::DoNotOptimize(made);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void Suggestions(benchmark::State& state)
{
    auto db = library().db;
    FamilyEditorRepo repo([db] { return db; });
    std::size_t groups = 0;
    for (auto _ : state) {
        auto made = FamilyEditorRepo::rows(repo.suggestions({}, std::nullopt));
        groups = made.groups.size();
        benchmark::DoNotOptimize(made);
    }
    state.counters["groups"] = static_cast<double>(groups);
}

BENCHMARK(Manual)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Suggestions)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
