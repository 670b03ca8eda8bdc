#pragma once
// Every linked folder and the system's fonts, to bring the whole library up
// to date. Missing folders are skipped. A file that a linked folder holds and
// the system also lists comes once, as the system's.

#include "import/FontBookSource.h"
#include "import/Source.h"
#include "locations/BookmarkManager.h"

#include <memory>

namespace glyphora {

class ImportedSource final : public Source {
public:
    explicit ImportedSource(BookmarkManager bookmarker, std::shared_ptr<Source> systemSource = nullptr);

    Importer::ImportType importType() const override { return Importer::ImportType::implicit; }
    // Throws when the linked folders' bookmarks cannot be read.
    void load(const Body& body) override;

    // The folders' files not listed by the system (of two with one path the
    // later), in their order, then the system's files in theirs.
    static std::vector<PreCandidate> merge(std::vector<PreCandidate> folderFiles, std::vector<PreCandidate> systemFiles);

private:
    BookmarkManager bookmarker_;
    std::shared_ptr<Source> systemSource_;
};

} // namespace glyphora
