#pragma once
// The folders the user linked as locations, and the answers other parts ask
// of them: whether a file lies in one, the order in which sources are listed,
// which stored folder belongs to a location tag, where a font that lies in no
// linked folder came from, every linked folder's path, and access to one.
//
// The folders are read once, on first use, and kept sorted by path (each path
// ending in "/"), so a folder comes before the folders nested in it; a scan
// from the end meets the innermost of nested folders first. A finder never
// sees folders linked, moved or removed after that: make a new one.
//
// Paths are compared exactly, after making the asked path canonical: Linux
// file systems tell "Fonts" and "fonts" apart.
//
// A finder and the stored objects it holds belong to the thread of its
// repository's database instance.

#include "library/Tag.h"
#include "locations/BookmarkManager.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphora {

class ImportedDirectoryFinder {
public:
    enum class DirError {
        couldNotFindDirectory,        // no stored folder for the tag
        couldNotGetDirectoryBookmark, // a stored folder without a bookmark
    };

    struct Dir {
        // The stored path of the folder's bookmark, ending in "/".
        std::string path;
        ManagedTag managedTag;
        // The directory tag of the stored tag's name.
        Tag tag;
    };

    // Makes the bookmark manager of withAccess(); by default the program's usual one.
    using ManagerFactory = std::function<BookmarkManager()>;

    explicit ImportedDirectoryFinder(std::shared_ptr<DirRepo> repo,
                                     ManagerFactory makeManager = [] { return BookmarkManager::make(); });
    virtual ~ImportedDirectoryFinder() = default;

    const std::shared_ptr<DirRepo>& repo() const noexcept { return repo_; }

    // Every stored folder with a bookmark and a tag, by path.
    virtual const std::vector<Dir>& cache();
    // Whether the file lies below one of the folders.
    virtual bool isInImportedDirectory(const std::filesystem::path& url);
    // The paths (ending in "/") of every stored folder with a bookmark, in the
    // store's order, read afresh.
    virtual std::vector<std::filesystem::path> allDirectoryURLs();
    // Each source tag's place in the listing: manual imports, the system's
    // fonts, the system's font list and every folder, ordered by display
    // name as a file manager orders names.
    virtual const std::unordered_map<std::string, std::size_t>& tagSort();
    // Whether a comes before b in the listing; tags without a place come last.
    virtual bool isOrderedBefore(const Tag& a, const Tag& b);

    // The stored folder of a location tag. Throws Error<DirError> couldNotFindDirectory.
    ManagedDirectory getDir(const Tag& tag);
    // The folder's bookmark record. Throws Error<DirError> couldNotGetDirectoryBookmark.
    ManagedBookmark getBookmark(const ManagedDirectory& dir);
    // Where a font that lies in no linked folder came from: all without a
    // bookmark, manual imports for a file the user chose, the system's fonts
    // below the system's font folders, else the system's font list.
    Tag sourceTag(const std::optional<ManagedBookmark>& bookmark);

    // Runs body(url) with access to the folder where it is now; its renewed
    // bookmark is stored. Throws Error<DirError>, Bookmarker::AccessingFailure,
    // Error<BookmarkManagerError::BookmarkError> missing, or body's error.
    template <typename Body>
    auto withAccess(const ManagedDirectory& dir, Body&& body)
    {
        const ManagedBookmark bookmark = getBookmark(dir);
        return makeManager_().resolveAndAccess(std::vector{bookmark}, std::forward<Body>(body));
    }

private:
    std::shared_ptr<DirRepo> repo_;
    ManagerFactory makeManager_;
    std::optional<std::vector<Dir>> cache_;
    std::optional<std::unordered_map<std::string, std::size_t>> tagSort_;
};

} // namespace glyphora
