#pragma once
// Turns folders the user chose (or a remote location's folder) into linked
// folders of the library: each is stored with a new writable security-scoped
// bookmark, its folder tag ("//" and its path, or a name given for it) and
// its scan options, all in one write.
//
// Before storing new folders, the bookmarks of the folders linked already are
// brought up to date, so that a linked folder that moved is found at its new
// place (and its access reopened there) rather than taken for a new one.

#include "foundation/DirectoryOptions.h"
#include "locations/BookmarkManager.h"
#include "storage/repos/DirRepo.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

class DirStorage {
public:
    // A folder offered for storing.
    struct DirCandidate {
        std::filesystem::path url;
        DirectoryOptions options = DirectoryOptions::defaultOptions;
        // The name of its tag, for a folder that is known by a name ("Google").
        std::optional<std::string> name;
    };

    DirStorage(std::shared_ptr<DirRepo> repo, BookmarkManager bookmarker);

    // Over this thread's instance of the default store and the usual bookmark
    // manager. Throws when the store cannot be opened.
    static DirStorage make();

    // Brings the linked folders' bookmarks up to date (resolving them, not
    // silently, and storing the renewals; missing ones stay as they are), then
    // stores the candidates. Never throws: a store that cannot be opened
    // fails every candidate with its error. Both lists keep the candidates'
    // order.
    static DirRepo::StoreResult storeLocations(const std::vector<DirCandidate>& candidates);
    // The same with the bookmark manager that resolves the linked folders and
    // the maker of the storage that stores the candidates.
    static DirRepo::StoreResult storeLocations(const std::vector<DirCandidate>& candidates,
                                               const BookmarkManager& manager,
                                               const std::function<DirStorage()>& makeStorage);

    // Stores the candidates: failed lists the folders no bookmark could be
    // made for, then the store's failures.
    DirRepo::StoreResult store(const std::vector<DirCandidate>& candidates);

    // The one folder an import of a single folder stored: the error of the
    // first failed candidate (also when others were stored), else the first
    // stored one; NilError naming "getFirst()" when nothing was stored.
    static std::pair<std::filesystem::path, ManagedDirectory> getFirst(const DirRepo::StoreResult& result);

    const std::shared_ptr<DirRepo>& repo() const noexcept { return repo_; }
    const BookmarkManager& bookmarker() const noexcept { return bookmarker_; }

private:
    std::shared_ptr<DirRepo> repo_;
    BookmarkManager bookmarker_;
};

} // namespace glyphora
