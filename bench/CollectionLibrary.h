#pragma once
// A library of a real-shaped collection: a folder of real font files in their
// real families (one to a dozen faces a family), as `shared/tools/collection
// DIR 10000` makes it, linked and imported as the program imports a linked
// folder (scan, triage, every face read, one store write). The import runs
// once, in a child process of its own, so that the benchmark's own process
// starts with nothing of it.
//
// The folder is the benchmark's first argument or GLYPHORA_COLLECTION; with
// neither, a benchmark over it says so and does nothing.

#include "import/DirectoryScanner.h"
#include "import/ImportTag.h"
#include "import/Importer.h"
#include "base/dispatch/MainQueue.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/StorableBookmarkType.h"

#include "BenchScratch.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::bench {

// The collection folder: the argument when given, else GLYPHORA_COLLECTION.
inline std::optional<std::filesystem::path> collectionFolder(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : "";
    if (folder.empty())
        if (const char* variable = std::getenv("GLYPHORA_COLLECTION"))
            folder = variable;
    if (folder.empty() || !std::filesystem::is_directory(folder))
        return std::nullopt;
    return std::filesystem::canonical(folder);
}

struct CollectionLibrary {
    std::filesystem::path file;
    double importSeconds = 0;
    bool ok = false;
};

// Imports the folder, linked, into a new library file in the scratch folder.
inline CollectionLibrary importCollection(const std::filesystem::path& folder, const std::string& name = "collection")
{
    namespace fs = std::filesystem;
    CollectionLibrary library;
    library.file = scratchFolder() / (name + ".sqlite");
    const auto start = std::chrono::steady_clock::now();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        PersistentStore(std::nullopt, library.file).create().reset();
        DatabaseConfiguration configuration;
        configuration.file = library.file;
        DatabaseConfiguration::setDefaultConfiguration(configuration);
        // The program keeps its library open while an import writes.
        const auto open = Database::open();
        BookmarkRepo bookmarks(std::make_shared<BookmarkRelationManager>());
        auto bookmark = bookmarks.makeBookmark(
            folder, FileBookmark::create(folder, creationOptions(BookmarkScope::secureWritable)),
            StorableBookmarkType::importedDirectory, BookmarkScope::secureWritable);
        DirRepo().store({{SanitizedTag(ImportTag::directory(folder.string()), false), bookmark,
                          DirectoryOptions::defaultOptions}});
        std::vector<PreCandidate> candidates;
        for (auto& url : DirectoryScanner(folder, DirectoryOptions::defaultOptions).scan())
            candidates.push_back({std::move(url), {}, false});
        Importer::ImportResult result;
        {
            Importer importer({});
            result = importer.import(candidates, nullptr, false, Importer::ImportType::implicit);
        }
        while (drainMainQueue() > 0) {
        }
        // Everything into the file itself: the benchmarks copy the file alone.
        sqlite3* db = nullptr;
        if (sqlite3_open(library.file.c_str(), &db) == SQLITE_OK)
            sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::printf("collection %s: %zu files, %zu faces stored\n", folder.c_str(), candidates.size(),
                    result.newFonts.size());
        std::fflush(stdout);
        _exit(result.newFonts.empty() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    library.importSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    library.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(library.file);
    return library;
}

} // namespace glyphora::bench
