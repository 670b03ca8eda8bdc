#pragma once
// A library file of synthetic face records (the import store's own records)
// whose files are hard links to fixture fonts, so that previews draw real
// outlines: one face per file, the faces taking the fixtures in turn.

#include "BenchScratch.h"
#include "ImportRuns.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/migrations/PersistentStore.h"

#include <filesystem>
#include <string>
#include <vector>

namespace glyphora::bench {

// The fixture fonts the library's files link to: single faces that draw.
inline const std::vector<std::string>& linkedFixtures()
{
    static const std::vector<std::string> fixtures{"GlyphoraTest-Regular.ttf", "GlyphoraTestCFF-Regular.otf",
                                                   "GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestWide-Regular.ttf"};
    return fixtures;
}

// A library of `faces` faces in families of `facesPerFamily` (0: one face
// each), made in a scratch folder of its own per shape.
inline std::filesystem::path makeLinkedLibrary(int faces, int facesPerFamily = 0)
{
    namespace fs = std::filesystem;
    const fs::path root = scratchFolder() / ("library-" + std::to_string(faces) +
                                             (facesPerFamily > 0 ? "-" + std::to_string(facesPerFamily) : ""));
    LibraryShape shape;
    shape.folder = (root / "fonts").string();
    shape.facesPerFile = 1;
    shape.facesPerFamily = facesPerFamily;
    shape.extension = ".ttf";
    fs::create_directories(shape.folder);
    std::vector<fs::path> fixtures;
    for (const std::string& name : linkedFixtures()) {
        fixtures.push_back(fs::path(GLYPHORA_SOURCE_DIR) / "tests/fixtures/fonts" / name);
        shape.postScriptNames.push_back(FontFace(fixtures.back()).postScriptName());
    }
    // Hard links: every file has its own path, as the program records it, and
    // costs no space. A file takes only so many links: each batch of files
    // links to its own copies of the fixtures.
    constexpr int linksPerCopy = 10'000;
    std::vector<fs::path> copies;
    for (int n = 0; n < faces; ++n) {
        const std::size_t which = static_cast<std::size_t>(n) % fixtures.size();
        if (n % linksPerCopy == 0) {
            copies.clear();
            for (std::size_t i = 0; i < fixtures.size(); ++i) {
                copies.push_back(root / ("copy-" + std::to_string(n) + "-" + fixtures[i].filename().string()));
                fs::copy_file(fixtures[i], copies.back());
            }
        }
        fs::create_hard_link(copies[which], shape.file(n));
    }
    shape.bookmarkData = [](const fs::path& file) { return FileBookmark::create(file); };
    const fs::path file = root / "library.db";
    // The program's own schema first, then the records as the import stores them.
    PersistentStore(std::nullopt, file).create().reset();
    makeLibrary(file, faces / facesPerRun, shape);
    return file;
}

} // namespace glyphora::bench
