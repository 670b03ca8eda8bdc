#pragma once
// What the storage manager's jobs ask of the import pipeline: one import run
// over the files of one source. The run lets the source list its files while
// it holds their access, brings every stored bookmark up to date, imports the
// files in one store write and then, still inside the source, hands the
// outcome to the job's own finishing step. It runs on the storage queue, on
// the thread that calls it, and throws when the source, the bookmark
// refresh, the import or the finishing step fails (a file that cannot be
// read never fails it).

#include "foundation/Preferences.h"
#include "foundation/Progression.h"
#include "locations/RemoteSync.h"
#include "storage/StoredObject.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// Where the files of one run come from.
struct ImportRequest {
    enum class Source {
        directories, // the stored linked folders named by `directories`
        files,       // the files (and folders) in `files`, chosen one by one
        fontBook,    // the fonts the system offers
        imported,    // every linked folder and the system's fonts: the whole library
    };

    Source source = Source::imported;
    // The folder records' keys, read again on the storage queue.
    std::vector<ObjectKey> directories;
    std::vector<std::filesystem::path> files;
    // Missing folders are left out instead of failing the run.
    bool skipMissing = false;
    // For a remote location's folder: what its download fetched, so the
    // fetched families' files are read again and get their tags.
    std::optional<RemoteSync> remoteSync = std::nullopt;
};

// The switches of one run, read when the job runs.
struct ImportRunOptions {
    bool autoClassifyTags = Preferences::importClassificationTags().defaultVal;
    bool importDuplicates = Preferences::importDuplicates().defaultVal;
    bool importHidden = Preferences::importHidden().defaultVal;
    bool allowMaterializingDataless = false; // per job: files always, else the preference
    bool skipsFolderTags = false;            // known files keep their folder tags as they are
};

// The outcome of one run, as the storage manager hands it on.
struct ImportSummary {
    // Ids of the fonts this run stored.
    std::vector<std::string> newFontIds;
    // Ids of the stored fonts of the files the run found known.
    std::vector<std::string> existingFontIds;
    // Ids of stored fonts that were read again.
    std::vector<std::string> updated;
    // Files that could not be imported, and those left out as duplicates.
    std::vector<std::filesystem::path> failed;
    std::vector<std::filesystem::path> skipped;
    // Why a failed file failed (the first reason read for it), for the user.
    std::map<std::filesystem::path, std::string> reasons;
    // New files outside every linked folder that were not stored.
    std::int64_t unlinkedCount = 0;

    bool operator==(const ImportSummary&) const = default;
};

class ImportRunning {
public:
    // Runs on the calling thread after the import stored its fonts, while the
    // source still holds its files' access; what it throws fails the run.
    using Finish = std::function<void(const ImportSummary&)>;

    virtual ~ImportRunning() = default;
    virtual ImportSummary run(const ImportRequest& request, const ImportRunOptions& options,
                              Progression& progression, const Finish& finish) = 0;
};

} // namespace glyphora
