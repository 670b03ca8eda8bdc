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
#include "storage/ManagedFamily.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedTag.h"
#include "storage/ManagedVarAxis.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/StorableBookmarkType.h"

#include "BenchScratch.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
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

// The round a collection's name ends with (" R7", "-R112", " r7" in a
// lowercased sort name), moved on by `by` rounds; a name without one gets
// the round `by`.
inline std::string nextRoundName(const std::string& name, char separator, int by)
{
    std::size_t at = std::string::npos;
    for (std::size_t index = name.size(); index-- > 1;)
        if ((name[index] == 'R' || name[index] == 'r') && name[index - 1] == separator) {
            at = index - 1;
            break;
        }
    const std::string digits = at == std::string::npos ? std::string() : name.substr(at + 2);
    const bool isRound = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    char round[16];
    std::snprintf(round, sizeof round, "%02d", (isRound ? std::stoi(digits) : 0) + by);
    if (!isRound)
        return name + separator + "R" + round;
    return name.substr(0, at + 2) + round;
}

// How many more rounds of its faces the collection benchmarks add to the
// imported collection (GLYPHORA_COLLECTION_COPIES, multipliedCollection);
// none by default.
inline int collectionCopies()
{
    const char* copies = std::getenv("GLYPHORA_COLLECTION_COPIES");
    return copies ? std::max(0, std::atoi(copies)) : 0;
}

// A library of `copies` + 1 times the collection's faces without as many
// files: the imported library, and `copies` copies of each of its font
// records as more rounds of the collection would give them (the family and
// full names and the PostScript name in the next rounds, each round's faces
// in families of their own, with the same tags, features and languages), the
// copies pointing at the same files. So it differs from a real collection of
// that size in its files alone: each file (its bookmark) stands for every
// copy of its faces, so a selection names a tenth as many files, and the
// faces of a file (its container) are its copies. Written once, in a child
// process, beside the imported library.
inline CollectionLibrary multipliedCollection(const CollectionLibrary& imported, int copies,
                                              const std::string& name = "collection-multiplied")
{
    namespace fs = std::filesystem;
    CollectionLibrary library;
    library.file = scratchFolder() / (name + ".sqlite");
    if (!imported.ok)
        return library;
    const auto start = std::chrono::steady_clock::now();
    fs::copy_file(imported.file, library.file, fs::copy_options::overwrite_existing);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        DatabaseConfiguration configuration;
        configuration.file = library.file;
        const auto db = Database::open(configuration);
        const auto fonts = db->objects<ManagedFont>();
        const auto families = db->objects<ManagedFamily>();
        std::vector<ObjectKey> fontKeys;
        for (const auto& font : fonts)
            fontKeys.push_back(font.key);
        const auto tags = db->listKeysOf(ManagedFont::tags, fontKeys);
        const auto features = db->listKeysOf(ManagedFont::features, fontKeys);
        const auto languages = db->listKeysOf(ManagedFont::languages, fontKeys);
        const auto axes = db->listKeysOf(ManagedFont::variationAxes, fontKeys);
        // The collection's rounds: the next copy starts past the last.
        int rounds = 0;
        for (const auto& family : families) {
            const auto at = family.name.rfind(" R");
            if (at != std::string::npos && at + 2 < family.name.size() &&
                family.name.find_first_not_of("0123456789", at + 2) == std::string::npos)
                rounds = std::max(rounds, std::stoi(family.name.substr(at + 2)) + 1);
        }
        rounds = std::max(rounds, 1);
        std::size_t made = 0;
        db->write([&] {
            db->pauseSearchIndex<ManagedFont>();
            for (int copy = 1; copy <= copies; ++copy) {
                const int by = copy * rounds;
                std::unordered_map<ObjectKey, ObjectKey> familyOf;
                for (ManagedFamily family : families) {
                    const ObjectKey original = family.key;
                    family.name = nextRoundName(family.name, ' ', by);
                    if (family.localizedName)
                        family.localizedName = nextRoundName(*family.localizedName, ' ', by);
                    family.sortName = nextRoundName(family.sortName, ' ', by);
                    db->add(family);
                    familyOf.emplace(original, family.key);
                }
                std::vector<Database::ListAppend> tagAppends, featureAppends, languageAppends, axisAppends;
                for (ManagedFont font : fonts) {
                    const ObjectKey original = font.key;
                    font.id += "-" + std::to_string(copy);
                    font.name = nextRoundName(font.name, '-', by);
                    font.displayName = nextRoundName(font.displayName, ' ', by);
                    if (font.localizedDisplayName)
                        font.localizedDisplayName = nextRoundName(*font.localizedDisplayName, ' ', by);
                    font.familyName = nextRoundName(font.familyName, ' ', by);
                    if (font.family)
                        font.family = familyOf.at(*font.family);
                    db->add(font);
                    ++made;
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
        std::printf("collection multiplied: %zu faces, %zu more in %d copies\n", fonts.size(), made, copies);
        std::fflush(stdout);
        _exit(made == 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    library.importSeconds = imported.importSeconds +
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    library.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(library.file);
    return library;
}

} // namespace glyphora::bench
