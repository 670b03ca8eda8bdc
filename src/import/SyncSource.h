#pragma once
// Another source whose files are marked with the outcome of the remote
// download that preceded the import: the files of every family fetched anew
// get that family's tags and are read again when already stored.

#include "locations/RemoteSync.h"
#include "import/Source.h"

#include <memory>

namespace glyphora {

class SyncSource final : public Source {
public:
    SyncSource(std::shared_ptr<Source> source, RemoteSync sync) : source_(std::move(source)), sync_(std::move(sync)) {}

    Importer::ImportType importType() const override { return source_->importType(); }
    void load(const Body& body) override;

    // The candidates in the same order, those below a successful family's
    // subfolder with its tags appended and isUpdated set.
    static std::vector<PreCandidate> apply(const RemoteSync& sync, std::vector<PreCandidate> candidates);

private:
    std::shared_ptr<Source> source_;
    RemoteSync sync_;
};

} // namespace glyphora
