// One import run of 10,000 new faces stored into a library of 100,000, as the
// import pipeline hands it over: 2,500 files of four faces under a linked
// folder, each face with its family, a user tag and the run's tag, 8 feature
// keys, 30 language codes and, for one face in ten, two variation axes.
// The library is made once by ten such runs; every measured run starts from a
// copy of it.

#include "foundation/Logger.h"
#include "storage/Database.h"
#include "storage/FontImportRepo.h"
#include "storage/ManagedDirectory.h"

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::bench::scratchFolder;
namespace fs = std::filesystem;

namespace {

constexpr int facesPerRun = 10'000;
constexpr int libraryRuns = 10; // 100,000 faces
constexpr int facesPerFile = 4;
constexpr int featureKeys = 40, featuresPerFace = 8;
constexpr int languageCodes = 300, languagesPerFace = 30;
constexpr int userTags = 50;
const std::string linkedFolder = "/library";

std::shared_ptr<Database> openScratch(const std::string& name)
{
    DatabaseConfiguration configuration;
    configuration.file = scratchFolder() / name;
    return Database::open(configuration);
}

// Two letters: "aa", "ab"... then three: a language code of the right shape.
std::string languageCode(int n)
{
    std::string code;
    code += static_cast<char>('a' + n % 26);
    code += static_cast<char>('a' + n / 26 % 26);
    if (n >= 26 * 26)
        code += 'x';
    return code;
}

// The files of run `run`: faces numbered from run * facesPerRun.
std::vector<StorableFont> importRun(int run)
{
    std::vector<StorableFont> files;
    std::shared_ptr<ManagedBookmark> bookmark;
    for (int i = 0; i < facesPerRun; ++i) {
        const int n = run * facesPerRun + i;
        const int fileNumber = n / facesPerFile;
        if (i % facesPerFile == 0) {
            StorableFont file;
            file.url = linkedFolder + "/family" + std::to_string(fileNumber) + ".ttc";
            file.needsImportedLocation = true;
            bookmark = std::make_shared<ManagedBookmark>();
            bookmark->id = "file-" + std::to_string(fileNumber);
            bookmark->path = file.url.string();
            bookmark->isImported = true;
            bookmark->isContainer = true;
            files.push_back(std::move(file));
        }
        const std::string family = "Family " + std::to_string(fileNumber);
        StorableFontProps props;
        props.postScriptName = "Family" + std::to_string(fileNumber) + "-Style" + std::to_string(n % facesPerFile);
        props.digest = n;
        props.digest2 = 1'000'000 + n;
        props.displayName = family + " Style " + std::to_string(n % facesPerFile);
        props.subFamilyName = "Style " + std::to_string(n % facesPerFile);
        props.familyName = family;
        props.version = "Version 1.000";
        props.weight = 0.1 * (n % facesPerFile);
        props.neutral = 300'000'000 + n % facesPerFile;

        StorableFontRelations relations;
        relations.familyName = family;
        for (int k = 0; k < featuresPerFace; ++k)
            relations.features.push_back("feature" + std::to_string((n + 5 * k) % featureKeys));
        for (int k = 0; k < languagesPerFace; ++k)
            relations.languages.push_back(languageCode((n * 7 + 11 * k) % languageCodes));
        if (n % 10 == 0)
            relations.variationAxes = {{0x77676874, "Weight", "Weight"}, {0x77647468, "Width", "Width"}};
        relations.tags = {{"Collection/Tag " + std::to_string(n % userTags), true}};
        files.back().instances.emplace_back("face-" + std::to_string(n), bookmark, props, std::move(relations));
    }
    return files;
}

void storeRun(const std::shared_ptr<Database>& db, int run, const ManagedTag& runTag)
{
    FontImportRepo repo(db);
    auto result = repo.store(importRun(run), {runTag}, {}, {}, false, 19);
    if (result.stored.size() != static_cast<std::size_t>(facesPerRun))
        throw std::runtime_error("the run was not stored whole");
}

ManagedTag runTag(Database& db)
{
    return *db.first<ManagedTag>({StorePredicate::compare("name", StorePredicate::Operator::equal, "Last Import")});
}

// The library of 100,000 faces, made once and closed, so that its file can be copied.
const fs::path& libraryFile()
{
    static const fs::path file = [] {
        auto db = openScratch("library.sqlite");
        db->write([&] {
            ManagedBookmark folder;
            folder.id = "folder";
            folder.path = linkedFolder;
            folder.isDirectory = folder.isImported = folder.isExplicit = true;
            db->add(folder);
            ManagedTag folderTag(linkedFolder, false, {});
            db->add(folderTag);
            ManagedDirectory directory;
            directory.bookmark = folder.key;
            directory.tag = folderTag.key;
            db->add(directory);
            ManagedTag last("Last Import", false, {});
            db->add(last);
        });
        for (int run = 0; run < libraryRuns; ++run)
            storeRun(db, run, runTag(*db));
        fs::path path = db->file();
        db.reset(); // the last connection folds the log into the file
        return path;
    }();
    return file;
}

void BM_StoreOneImportRunIntoALargeLibrary(benchmark::State& state)
{
    const fs::path& library = libraryFile();
    std::int64_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path copy = scratchFolder() / "run.sqlite";
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(copy.string() + suffix);
        fs::copy_file(library, copy);
        auto db = openScratch("run.sqlite");
        const ManagedTag tag = runTag(*db);
        auto files = importRun(libraryRuns);
        FontImportRepo repo(db);
        state.ResumeTiming();

        auto result = repo.store(std::move(files), {tag}, {}, {}, false, 19);

        state.PauseTiming();
        if (result.stored.size() != static_cast<std::size_t>(facesPerRun))
            state.SkipWithError("the run was not stored whole");
        faces = db->count<ManagedFont>();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["faces_after"] = static_cast<double>(faces);
    state.SetItemsProcessed(state.iterations() * facesPerRun);
}
BENCHMARK(BM_StoreOneImportRunIntoALargeLibrary)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
