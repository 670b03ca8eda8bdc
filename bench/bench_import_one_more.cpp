// Imports one more font file into a library of 10,000 faces (2,500 files of
// four faces in a linked folder). An import job resolves every stored
// bookmark before its run (the refresh of the bookmark store), then runs the
// import, whose triage reads every stored bookmark; both are timed.
//
//   bench_import_one_more [font file]   (default DejaVu Sans)

#include "import/ImportTag.h"
#include "import/Importer.h"
#include "locations/BookmarkManager.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FontImportRepo.h"

#include "BenchScratch.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace glyphora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int files = 2'500, facesPerFile = 4;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

} // namespace

int main(int argc, char** argv)
{
    const fs::path font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    bench::sandbox();
    const fs::path& scratch = bench::scratchFolder();
    DatabaseConfiguration configuration;
    configuration.file = scratch / "library.db";
    DatabaseConfiguration::setDefaultConfiguration(configuration);

    const fs::path folder = scratch / "Fonts";
    fs::create_directories(folder);
    BookmarkRepo bookmarks(std::make_shared<BookmarkRelationManager>());
    auto folderBookmark = bookmarks.makeBookmark(
        folder, FileBookmark::create(folder, creationOptions(BookmarkScope::secureWritable)),
        StorableBookmarkType::importedDirectory, BookmarkScope::secureWritable);
    DirRepo().store({{SanitizedTag(ImportTag::directory(folder.string()), false), folderBookmark,
                      DirectoryOptions::defaultOptions}});

    // The library: real files with real bookmarks, faces as an import stores them.
    std::vector<StorableFont> storables;
    for (int f = 0; f < files; ++f) {
        const fs::path path = folder / ("Family" + std::to_string(f) + ".ttc");
        std::ofstream(path) << "file " << f;
        auto bookmark = std::make_shared<ManagedBookmark>(bookmarks.makeBookmark(
            path, FileBookmark::create(path, 0), StorableBookmarkType::implicitlyImportedFile, BookmarkScope::regular));
        bookmark->isContainer = true;
        StorableFont file;
        file.url = path;
        file.needsImportedLocation = true;
        for (int i = 0; i < facesPerFile; ++i) {
            StorableFontProps props;
            props.postScriptName = "Family" + std::to_string(f) + "-Style" + std::to_string(i);
            props.displayName = props.postScriptName;
            props.familyName = "Family " + std::to_string(f);
            props.digest = f * facesPerFile + i;
            StorableFontRelations relations;
            relations.familyName = props.familyName;
            file.instances.emplace_back("face-" + std::to_string(f * facesPerFile + i), bookmark, props, relations);
        }
        storables.push_back(std::move(file));
    }
    FontImportRepo().store(std::move(storables), {}, {}, {}, false, Importer::bookmarkMigrationLevel);

    const fs::path added = folder / "Added.ttf";
    fs::copy_file(font, added);

    const auto start = Clock::now();
    auto manager = BookmarkManager::make(std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>()));
    const auto all = bookmarks.allBookmarks();
    const auto changes = manager.resolve(all, true, false);
    const auto resolved = Clock::now();
    Importer importer({});
    auto result = importer.import({{added, {}, false}}, nullptr, false, Importer::ImportType::implicit);
    const auto done = Clock::now();

    std::printf("library            %d faces in %d files, %zu bookmarks\n", files * facesPerFile, files, all.size());
    std::printf("resolved           %zu, renewed %zu, missing %zu\n", changes.resolved.size(), changes.renewed.size(),
                changes.missing.size());
    std::printf("resolve all        %.3f s\n", seconds(resolved - start));
    std::printf("import one file    %.3f s (%zu faces stored)\n", seconds(done - resolved), result.newFonts.size());
    std::printf("whole job          %.3f s (goal under 1 s)\n", seconds(done - start));
    return 0;
}
