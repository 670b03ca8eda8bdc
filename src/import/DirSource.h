#pragma once
// The files of stored linked folders. The folders' bookmarks are resolved
// (renewed bookmarks are stored at once), access to the folders is opened,
// each folder is scanned with its own options at its resolved place, and the
// body runs with every regular file found while the access is open.

#include "import/DirectoryScanner.h"
#include "import/Source.h"
#include "locations/BookmarkManager.h"
#include "storage/ManagedDirectory.h"

#include <memory>
#include <string>

namespace glyphora {

class DirSource final : public Source {
public:
    enum class DirError {
        couldNotFindResolvedDir, // a resolved folder bookmark has no folder record (the message: its path)
        couldNotFindDirectory,   // a folder record has no bookmark, or is no longer stored
    };
    // Folders that could not be found and may not be skipped fail with
    // Error<BookmarkManagerError::BookmarkError> missing (the message: their paths).

    // The folder records are read on the calling thread and found again by
    // key on the thread that loads.
    DirSource(const std::vector<ManagedDirectory>& dirs, BookmarkManager bookmarker, bool skipMissing);
    // One folder, with the program's bookmark manager; missing folders fail.
    static std::unique_ptr<DirSource> make(const ManagedDirectory& dir);

    Importer::ImportType importType() const override { return Importer::ImportType::implicit; }
    void load(const Body& body) override;
    // The same over the folders' bookmarks.
    void load(const std::vector<ManagedBookmark>& bookmarks, const Body& body);

    // The scanner of a resolved folder bookmark, with its folder's options.
    std::unique_ptr<DirectoryScanner> scanner(const ManagedBookmark& bookmark, const std::filesystem::path& url);

private:
    std::vector<ObjectKey> dirKeys_;
    BookmarkManager bookmarker_;
    bool skipMissing_;
};

} // namespace glyphora
