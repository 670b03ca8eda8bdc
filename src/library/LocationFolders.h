#pragma once
// Where the folder of a location tag is now, access to a location's folder
// for a piece of work, and showing a location in the file manager: what the
// storage manager answers for the sidebar and the coordinator.
//
// It belongs to the thread of its repository's database instance.

#include "library/ImportedDirectoryFinder.h"
#include "library/Tag.h"
#include "locations/BookmarkManager.h"
#include "storage/DirRepo.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace glyphora {

class LocationFolders {
public:
    // Shows the item at the path selected in the file manager; throws when
    // nothing is there.
    using Reveal = std::function<void(const std::filesystem::path&)>;

    LocationFolders(std::shared_ptr<DirRepo> repo, BookmarkManager manager, Reveal reveal);

    // The folder of a location (directory tag) or of a folder inside one
    // (subdir tag) where it is now, found without opening access; the stored
    // path when the bookmark no longer resolves. A subdir whose location is
    // not stored gives its own path. None for a location without a record or
    // bookmark, and for every other tag. Never throws.
    std::optional<std::filesystem::path> directoryURL(const Tag& tag);

    // Shows the folder, with access to its location open meanwhile. Throws
    // Error<ImportedDirectoryFinder::DirError> for a tag that names no stored
    // location, Bookmarker::MissingFailure when the location is not reached,
    // Bookmarker::AccessingFailure, or the reveal's error.
    void revealInFinder(const Tag& tag);

    // Runs body(url) with access to the stored folder where it is now (a
    // renewed bookmark is not stored). Throws Error<ImportedDirectoryFinder::
    // DirError> for a folder without a bookmark, Bookmarker::MissingFailure,
    // Bookmarker::AccessingFailure, or body's error.
    template <typename Body>
    auto withDirectoryAccess(const ManagedDirectory& dir, Body&& body)
    {
        return manager_.withDirectoryAccess(ImportedDirectoryFinder(repo_).getBookmark(dir),
                                            [&](const Bookmarker::ResolvedResource& resource) -> decltype(auto) {
                                                return body(resource.url);
                                            });
    }

private:
    // Where the record's bookmark leads now, else its stored path.
    std::filesystem::path currentURL(const ManagedBookmark& bookmark) const;

    std::shared_ptr<DirRepo> repo_;
    BookmarkManager manager_;
    Reveal reveal_;
};

} // namespace glyphora
