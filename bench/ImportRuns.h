#pragma once
// Libraries of the size of a large collection, made as the import pipeline
// fills them: runs of 10,000 new faces, 2,500 files of four faces under a
// linked folder, each face with its family, a user tag and the run's tag, 8
// feature keys, 30 language codes and, for one face in ten, two variation axes.

#include "storage/Database.h"
#include "storage/repos/FontImportRepo.h"
#include "storage/ManagedDirectory.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphora::bench {

constexpr int facesPerRun = 10'000;
constexpr int facesPerFile = 4;
constexpr int featureKeys = 40, featuresPerFace = 8;
constexpr int languageCodes = 300, languagesPerFace = 30;
constexpr int userTags = 50;
inline const std::string linkedFolder = "/library";

inline std::shared_ptr<Database> openLibrary(const std::filesystem::path& file)
{
    DatabaseConfiguration configuration;
    configuration.file = file;
    return Database::open(configuration);
}

// Two letters: "aa", "ab"... then three: a language code of the right shape.
inline std::string languageCode(int n)
{
    std::string code;
    code += static_cast<char>('a' + n % 26);
    code += static_cast<char>('a' + n / 26 % 26);
    if (n >= 26 * 26)
        code += 'x';
    return code;
}

// Where a library's files lie and how many faces each holds. A shape whose
// files must open (to draw previews) gives one face per file and names the
// files of existing single-face fonts.
struct LibraryShape {
    std::string folder = linkedFolder;
    int facesPerFile = bench::facesPerFile;
    std::string extension = ".ttc";
    // The PostScript names the files' faces really have, face n taking name
    // n modulo their count, so that the loader matches the records; none:
    // made-up names.
    std::vector<std::string> postScriptNames;
    // Makes the bookmark data of a file, for files the program must find;
    // none: bookmarks without data.
    std::function<Bytes(const std::filesystem::path&)> bookmarkData;
    // Faces n / facesPerFamily share a family; 0: the faces of one file do.
    int facesPerFamily = 0;

    std::filesystem::path file(int fileNumber) const
    {
        return folder + "/family" + std::to_string(fileNumber) + extension;
    }
};

// The files of run `run`: faces numbered from run * facesPerRun.
inline std::vector<StorableFont> importRun(int run, const LibraryShape& shape = {})
{
    const int facesPerFile = shape.facesPerFile;
    std::vector<StorableFont> files;
    std::shared_ptr<ManagedBookmark> bookmark;
    for (int i = 0; i < facesPerRun; ++i) {
        const int n = run * facesPerRun + i;
        const int fileNumber = n / facesPerFile;
        if (i % facesPerFile == 0) {
            StorableFont file;
            file.url = shape.file(fileNumber);
            file.needsImportedLocation = true;
            bookmark = std::make_shared<ManagedBookmark>();
            bookmark->id = "file-" + std::to_string(fileNumber);
            bookmark->path = file.url.string();
            if (shape.bookmarkData)
                bookmark->data = shape.bookmarkData(file.url);
            bookmark->isImported = true;
            bookmark->isContainer = true;
            files.push_back(std::move(file));
        }
        const int familyNumber = shape.facesPerFamily > 0 ? n / shape.facesPerFamily : fileNumber;
        const std::string family = "Family " + std::to_string(familyNumber);
        const int style = n % (shape.facesPerFamily > 0 ? shape.facesPerFamily : facesPerFile);
        StorableFontProps props;
        props.postScriptName =
            shape.postScriptNames.empty()
                ? "Family" + std::to_string(fileNumber) + "-Style" + std::to_string(n % facesPerFile)
                : shape.postScriptNames[static_cast<std::size_t>(n) % shape.postScriptNames.size()];
        props.digest = n;
        props.digest2 = 1'000'000 + n;
        props.displayName = family + " Style " + std::to_string(style);
        props.subFamilyName = "Style " + std::to_string(style);
        props.familyName = family;
        props.version = "Version 1.000";
        props.weight = 0.1 * style;
        props.neutral = 300'000'000 + style;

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

// The tag that every run adds its faces to.
inline ManagedTag runTag(Database& db)
{
    return *db.first<ManagedTag>({StorePredicate::compare("name", StorePredicate::Operator::equal, "Last Import")});
}

inline void storeRun(const std::shared_ptr<Database>& db, int run, const ManagedTag& runTag,
                     const LibraryShape& shape = {})
{
    FontImportRepo repo(db);
    auto result = repo.store(importRun(run, shape), {runTag}, {}, {}, false, 19);
    if (result.stored.size() != static_cast<std::size_t>(facesPerRun))
        throw std::runtime_error("the run was not stored whole");
}

// Makes a library of runs * facesPerRun faces at file and closes it, so that
// the file can be copied: the last connection folds the log into the file.
inline void makeLibrary(const std::filesystem::path& file, int runs, const LibraryShape& shape = {})
{
    auto db = openLibrary(file);
    db->write([&] {
        ManagedBookmark folder;
        folder.id = "folder";
        folder.path = shape.folder;
        folder.isDirectory = folder.isImported = folder.isExplicit = true;
        db->add(folder);
        ManagedTag folderTag(shape.folder, false, {});
        db->add(folderTag);
        ManagedDirectory directory;
        directory.bookmark = folder.key;
        directory.tag = folderTag.key;
        db->add(directory);
        ManagedTag last("Last Import", false, {});
        db->add(last);
    });
    for (int run = 0; run < runs; ++run)
        storeRun(db, run, runTag(*db), shape);
}

} // namespace glyphora::bench
