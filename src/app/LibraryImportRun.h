#pragma once
// The storage manager's import run over the program's import pipeline: the
// source of the request lists its files while it holds their access, every
// stored bookmark is brought up to date, the importer stores the files in one
// write, and the job's finishing step runs, all inside the source. Runs on
// the storage queue.

#include "locations/ImportRunning.h"

#include <functional>
#include <memory>

namespace glyphora {

class Source;

class LibraryImportRun final : public ImportRunning {
public:
    // Makes the source of the system's fonts; by default fontconfig's list
    // while the preference "importSystemFonts" is on.
    using SystemSourceMaker = std::function<std::shared_ptr<Source>()>;

    explicit LibraryImportRun(SystemSourceMaker makeSystemSource = nullptr);

    // Throws the source's, the bookmark store's, the importer's or the
    // finishing step's error; a folder record that is no longer stored fails
    // the run unless the request skips missing folders.
    ImportSummary run(const ImportRequest& request, const ImportRunOptions& options, Progression& progression,
                      const Finish& finish) override;

private:
    std::shared_ptr<Source> systemSource() const;

    SystemSourceMaker makeSystemSource_;
};

} // namespace glyphora
