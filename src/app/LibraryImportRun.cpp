#include "app/LibraryImportRun.h"

#include "import/DirSource.h"
#include "import/FontBookSource.h"
#include "import/ImportProgression.h"
#include "import/ImportedSource.h"
#include "import/Importer.h"
#include "import/SyncSource.h"
#include "import/URLSource.h"
#include "locations/BookmarkManager.h"
#include "storage/Database.h"
#include "storage/ManagedDirectory.h"

namespace glyphora {

namespace {

// The importer's view of the job's progression.
class JobImportProgression final : public ImportProgression {
public:
    explicit JobImportProgression(Progression& job) : job_(job) {}
    void setTotal(std::int64_t total) override { job_.setTotal(total); }
    void increment() override { job_.increment(); }

private:
    Progression& job_;
};

std::vector<std::string> fontIds(const std::vector<ManagedFont>& fonts)
{
    std::vector<std::string> ids;
    ids.reserve(fonts.size());
    for (const auto& font : fonts)
        ids.push_back(font.id);
    return ids;
}

} // namespace

LibraryImportRun::LibraryImportRun(SystemSourceMaker makeSystemSource)
    : makeSystemSource_(std::move(makeSystemSource))
{
}

std::shared_ptr<Source> LibraryImportRun::systemSource() const
{
    return makeSystemSource_ ? makeSystemSource_() : std::make_shared<FontBookSource>();
}

ImportSummary LibraryImportRun::run(const ImportRequest& request, const ImportRunOptions& options,
                                    Progression& progression, const Finish& finish)
{
    const BookmarkManager manager = BookmarkManager::make();
    std::shared_ptr<Source> source;
    switch (request.source) {
    case ImportRequest::Source::directories: {
        auto db = Database::open();
        std::vector<ManagedDirectory> dirs;
        for (ObjectKey key : request.directories) {
            if (auto dir = db->object<ManagedDirectory>(key))
                dirs.push_back(*dir);
            else if (!request.skipMissing)
                raise(DirSource::DirError::couldNotFindDirectory, "the linked folder is no longer stored");
        }
        source = std::make_shared<DirSource>(dirs, manager, request.skipMissing);
        break;
    }
    case ImportRequest::Source::files:
        source = std::make_shared<URLSource>(request.files, Importer::ImportType::unknown);
        break;
    case ImportRequest::Source::fontBook:
        source = systemSource();
        break;
    case ImportRequest::Source::imported:
        source = std::make_shared<ImportedSource>(manager, systemSource());
        break;
    }
    if (request.remoteSync)
        source = std::make_shared<SyncSource>(source, *request.remoteSync);

    ImportSummary summary;
    source->load([&](std::vector<PreCandidate> candidates) {
        manager.updateAll();
        auto importer = Importer::make(options.autoClassifyTags, options.importDuplicates, options.importHidden,
                                       options.allowMaterializingDataless);
        JobImportProgression importProgression(progression);
        Importer::ImportResult result =
            importer->import(candidates, &importProgression, options.skipsFolderTags, source->importType());
        summary.newFontIds = fontIds(result.newFonts);
        summary.existingFontIds = fontIds(result.existing);
        summary.updated = std::move(result.updated);
        for (const auto& error : result.loadErrors)
            summary.reasons.emplace(error.url, error.reason);
        summary.failed = std::move(result.failed);
        summary.skipped = std::move(result.skipped);
        summary.unlinkedCount = result.unlinkedCount;
        if (finish)
            finish(summary);
    });
    return summary;
}

} // namespace glyphora
