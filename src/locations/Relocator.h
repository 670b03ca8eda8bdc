#pragma once
// Relinks a location whose folder the user moved: new bookmarks for the
// folder and for every font file of the location at the matching place under
// the new folder, stored in place of the old ones in one write. Fonts whose
// files are not found under the new folder leave the library in that same
// write (and are announced as removed once it has committed).
//
// Refused before anything is written: a remote location onto a folder that is
// not of its remote kind (or a plain one onto a remote folder), and a new
// folder that is, contains or lies inside another location's folder. Paths
// are compared exactly, as Linux file systems tell "Fonts" and "fonts" apart.
//
// Runs on the calling thread (the storage queue), which it blocks while the
// bookmarks are made in parallel chunks of 10; the store objects it reads
// stay on that thread.

#include "locations/BookmarkCreator.h"
#include "storage/repos/BookmarkStoring.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

class Database;

class Relocator {
public:
    enum class RelocateError {
        existingLocation,      // "Could not relocate to existing location"
        remoteMismatch,        // "Cannot relocate to different remote"
        couldNotFindDirectory, // the folder record has no bookmark or no tag
    };

    static constexpr std::size_t chunkSize = 10;

    // One font file to relink, read before the parallel work.
    struct Package {
        ManagedBookmark bookmark;
        std::string path;
        BookmarkScope scope = BookmarkScope::regular;
    };
    // The outcome for one bookmark: relinked, or no bookmark could be made.
    using Relocation = std::variant<BookmarkUpdate, ManagedBookmark>;

    // The places of every linked folder now (resolved); throws when they cannot be read.
    using LocationFolders = std::function<std::vector<std::filesystem::path>()>;

    // Without a list of location folders, the stored paths of the linked folders' bookmarks are used.
    Relocator(std::shared_ptr<Database> db, std::shared_ptr<BookmarkStoring> store, BookmarkCreator creator = {},
              LocationFolders locationFolders = nullptr);

    // Relinks the folder record to the new folder; remoteName is the remote
    // kind the new folder's marker names. Throws Error<RelocateError>, the
    // bookmark creator's error for the folder itself, or the store's error.
    void relocate(const ManagedDirectory& directory, const std::filesystem::path& to,
                  const std::optional<std::string>& remoteName);

    // Whether the new folder overlaps no other location's folder (the old
    // folder itself is allowed).
    bool canRelocate(const std::filesystem::path& from, const std::filesystem::path& to);
    // New bookmark data for the URL; throws the creator's error.
    Relocation relocation(const ManagedBookmark& bookmark, const std::filesystem::path& url, BookmarkScope scope) const;
    // Stores the outcome in one write; throws the store's error.
    void apply(const std::vector<Relocation>& relocations);

private:
    bool fitsRemote(const std::optional<std::string>& tagName, const std::optional<std::string>& remoteName) const;

    std::shared_ptr<Database> db_;
    std::shared_ptr<BookmarkStoring> store_;
    BookmarkCreator creator_;
    LocationFolders locationFolders_;
};

} // namespace glyphora
