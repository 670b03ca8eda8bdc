#pragma once
// A collection's worth of faces added to a test library in one write, in
// families of several styles as real collections have them. Every face has a
// file of its own, a hard link to one fixture font (its real PostScript
// name, so previews draw it), under a folder of the library's.

#include "platform/facilities/bookmarks/FileBookmark.h"
#include "platform/facilities/fonts/FontFace.h"
#include "TestEnvironment.h"
#include "qt/TemporaryLibrary.h"
#include "storage/migrations/DataMigrator.h"
#include "storage/repos/FontImportRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/StorableFont.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphora::testing {

// Adds `families` families of `facesPerFamily` faces ("Family 0007" with
// styles "Style 0" up); throws unless every face was stored.
inline void addFamilies(TemporaryLibrary& library, int families, int facesPerFamily)
{
    namespace fs = std::filesystem;
    const fs::path fixture = testing::fixture("fonts/GlyphoraTest-Regular.ttf");
    const std::string postScriptName = FontFace(fixture).postScriptName();
    const fs::path folder = library.fontFolder() / "many";
    fs::create_directories(folder);
    const fs::path original = folder / "original.ttf";
    fs::copy_file(fixture, original, fs::copy_options::overwrite_existing);
    std::vector<StorableFont> files;
    for (int family = 0; family < families; ++family) {
        char familyName[32];
        std::snprintf(familyName, sizeof familyName, "Family %04d", family);
        for (int style = 0; style < facesPerFamily; ++style) {
            const int n = family * facesPerFamily + style;
            StorableFont file;
            file.url = folder / ("face" + std::to_string(n) + ".ttf");
            fs::create_hard_link(original, file.url);
            auto bookmark = std::make_shared<ManagedBookmark>();
            bookmark->id = "many-" + std::to_string(n);
            bookmark->path = file.url.string();
            bookmark->data = FileBookmark::create(file.url);
            bookmark->isImported = true;
            bookmark->isContainer = true;
            StorableFontProps props;
            props.postScriptName = postScriptName;
            props.digest = 7'000'000 + n;
            props.digest2 = 8'000'000 + n;
            props.familyName = familyName;
            props.subFamilyName = "Style " + std::to_string(style);
            props.displayName = std::string(familyName) + " Style " + std::to_string(style);
            props.version = "Version 1.000";
            props.weight = 0.1 * style;
            StorableFontRelations relations;
            relations.familyName = familyName;
            file.instances.emplace_back("many-face-" + std::to_string(n), bookmark, props, std::move(relations));
            files.push_back(std::move(file));
        }
    }
    FontImportRepo repo(library.storage()->store()->db());
    const auto result = repo.store(std::move(files), {}, {}, {}, false, DataMigrator::currentDataVersion);
    if (result.stored.size() != std::size_t(families * facesPerFamily))
        throw std::runtime_error("the faces were not all stored");
}

} // namespace glyphora::testing
