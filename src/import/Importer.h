#pragma once
// One import run: the files a source found become stored fonts. The run
// sorts the files against the stored bookmarks (new, known, changed), reads
// the faces of changed files again and those of new files in parallel
// chunks, leaves out duplicates when asked, and stores everything in one
// write, the new fonts also as the "Last Import" collection. When duplicates
// are kept, that write is open while the new files are read, and the files
// read first are stored while the rest are still being read. A file that
// cannot be imported never fails the run: it is reported with its reason.
//
// An importer serves one run on one thread (the storage queue); it opens its
// repositories on that thread. Its per-file work runs on worker threads and
// builds only plain values and unsaved records.

#include "foundation/Preferences.h"
#include "import/FaceLoader.h"
#include "import/ImportCandidate.h"
#include "import/ImportProgression.h"
#include "import/ImportTimings.h"
#include "import/PreCandidate.h"
#include "parsing/FontInfo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/StorableBookmarkType.h"
#include "storage/StorableFont.h"
#include "storage/StorableFontUpdate.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace glyphora {

class BookmarkRepo;
class DirFinder;
class FontImportRepo;
class FontRepo;
class TagRepo;

class Importer {
public:
    // How the files of a source are classed ("explicit" is a C++ keyword).
    enum class ImportType {
        implicit,   // found inside a linked folder
        explicitly, // chosen one by one
        unknown,    // decided file by file: inside a linked folder or not
    };

    struct Options {
        bool autoClassifyTags = Preferences::importClassificationTags().defaultVal;
        bool importDuplicates = Preferences::importDuplicates().defaultVal;
        bool importHidden = Preferences::importHidden().defaultVal;
        bool allowMaterializingDataless = false;
    };

    // One file, or one face of a collection, that could not be imported.
    struct LoadError {
        enum class ErrorType {
            noFontType,             // not of a font kind the library imports
            noDirAccess,            // a suitcase chosen by itself
            couldNotLoad,           // no face could be read, or every face was left out
            couldNotCreateBookmark, // the bookmark could not be made
        };
        std::filesystem::path url;
        ErrorType error;
        // What went wrong, for the user and the log.
        std::string reason;
        // The face of the file that could not be read; none for the whole file.
        std::optional<int> face;
    };

    // One new file read.
    struct Load {
        StorableFont storable;
        // The facts of the file's first face that was not left out.
        FontInfo info;
        // The faces of a collection that could not be read (one cut short);
        // the faces that could be are stored.
        std::vector<LoadError> faceErrors;
    };

    using LoadOutcome = std::variant<Load, LoadError>;

    struct KnownFile {
        ManagedBookmark bookmark;
        PreCandidate candidate;
    };
    struct Triage {
        std::vector<PreCandidate> newCandidates;
        std::vector<KnownFile> known;
        // Known files to read again, by bookmark id, in triage order.
        std::vector<std::pair<std::string, ManagedBookmark>> changed;
    };

    struct ImportResult {
        // The fonts stored by this run.
        std::vector<ManagedFont> newFonts;
        // The stored fonts of every known file whose bookmark is still stored.
        std::vector<ManagedFont> existing;
        // The files that could not be imported, in load order, and why. A
        // collection of which some faces could not be read is here once for
        // each such face, and its other faces are among the stored fonts.
        std::vector<std::filesystem::path> failed;
        std::vector<LoadError> loadErrors;
        // Files left out as duplicates.
        std::vector<std::filesystem::path> skipped;
        // Ids of stored fonts that were read again.
        std::vector<std::string> updated;
        // New files outside every linked folder that were not stored.
        std::int64_t unlinkedCount = 0;
    };

    // New files are handed to the workers one at a time, in input order but
    // for large files of one face, which go first: every core reads until the
    // last file is read, and the store takes the files as they come.
    static constexpr std::size_t loadChunkSize = 1;
    static constexpr std::size_t rescanChunkSize = 20;
    static constexpr std::int64_t bookmarkMigrationLevel = 19;

    // Opens the repositories on the calling thread; throws when the library
    // cannot be opened. Without a loader, files are read with FaceLoader.
    explicit Importer(Options options, std::shared_ptr<const FaceLoader> loader = nullptr);
    ~Importer();
    Importer(const Importer&) = delete;
    Importer& operator=(const Importer&) = delete;

    static std::unique_ptr<Importer> make(bool autoClassifyTags, bool importDuplicates, bool importHidden,
                                          bool allowMaterializingDataless);

    const Options& options() const noexcept { return options_; }

    // The run adds the time of its stages to `timings` (which must outlive
    // the run); none by default.
    void setTimings(ImportTimings* timings) noexcept { timings_ = timings; }

    // Runs one import on the calling thread. Throws, without storing the
    // fonts, when the stored bookmarks cannot be read, when the recent or
    // style tags cannot be made, when reading a file throws or when the
    // store write fails.
    ImportResult import(const std::vector<PreCandidate>& candidates, ImportProgression* progression,
                        bool skipsFolderTags, ImportType type);

    // --- The steps of a run

    // Known files are those whose path is exactly a stored bookmark's path.
    // Of two candidates of one path the later counts. New candidates keep
    // their input order. Throws when the stored bookmarks cannot be read.
    Triage triage(const std::vector<PreCandidate>& candidates);
    // New files inside a linked folder, then those outside it, each in order.
    std::pair<std::vector<PreCandidate>, std::vector<PreCandidate>> classify(std::vector<PreCandidate> candidates,
                                                                               ImportType type);
    // Reads both lists in parallel chunks; loads and errors in input order,
    // the implicit list first.
    std::pair<std::vector<Load>, std::vector<LoadError>> loadCandidates(const std::vector<PreCandidate>& implicit,
                                                                       const std::vector<PreCandidate>& explicitly,
                                                                       ProgressUpdatable* progression) const;
    // Reads both lists the same way, handing the files read to `take` in
    // batches, in the same order, while later files are still being read;
    // returns the files that could not be read, in order. `take` runs on the
    // calling thread; an exception from it stops the reading and passes on.
    std::vector<LoadError> loadCandidatesStreamed(const std::vector<PreCandidate>& implicit,
                                                  const std::vector<PreCandidate>& explicitly,
                                                  ProgressUpdatable* progression,
                                                  const std::function<void(std::vector<StorableFont>)>& take) const;
    // Reads one file; safe on worker threads. The progression advances once.
    LoadOutcome loadCandidate(const PreCandidate& candidate, StorableBookmarkType type,
                              ProgressUpdatable* progression) const;
    // The loads to store and the files left out as duplicates: first those
    // that share a PostScript name with another load of the run (of which the
    // copy in the preferred format is kept, the path that sorts first when
    // formats are equal), then those with a face whose PostScript name is
    // stored already (the stored copy stays, whatever its format).
    std::pair<std::vector<Load>, std::vector<std::filesystem::path>> checkExisting(std::vector<Load> loads);
    // Reads the changed files again, 20 to a worker task.
    std::vector<StorableFontUpdate> rescan(const std::vector<std::pair<std::string, ManagedBookmark>>& changed,
                                           ProgressUpdatable* progression) const;

    // The relations of a face: family, features, languages, axes and tags.
    static StorableFontRelations relations(const FontDataExtractor& extractor, const std::vector<std::string>& tags);

private:
    // The "Last Import" tag, and the style tags when they are classified.
    ManagedTag makeRunTags();
    // One face of a new file; none when it is left out. Safe on worker threads.
    std::optional<StorableFont::Instance> readFont(const FaceLoader::Item& item, const ImportCandidate& candidate,
                                                   const std::shared_ptr<ManagedBookmark>& bookmark) const;
    std::optional<StorableFontUpdate::Instance> updateInstance(const FaceLoader::Item& item) const;
    std::vector<std::pair<std::string, std::vector<StorableFontUpdate::Instance>>>
    rescanChunk(const std::vector<std::string>& ids, ProgressUpdatable* progression) const;
    bool isHidden(const FaceLoader::Item& item) const;
    std::vector<std::string> styleTags(const FaceLoader::Item& item) const;

    Options options_;
    std::shared_ptr<const FaceLoader> loader_;
    std::shared_ptr<DirFinder> dirFinder_;
    std::unique_ptr<FontRepo> fontRepo_;
    std::unique_ptr<FontImportRepo> fontImportRepo_;
    std::unique_ptr<BookmarkRepo> bookmarkRepo_;
    std::unique_ptr<TagRepo> tagRepo_;
    ImportTimings* timings_ = nullptr;
};

} // namespace glyphora
