#pragma once
// Turns stored bookmark data back into a path and says what state the
// bookmark is in: gone (and why), found but stale (its data should be made
// again), or found unchanged. Stateless: it keeps no cache and opens no access,
// so any number of threads may resolve through one resolver at once.
//
// By default it resolves through the bookmarks platform layer, which finds an
// item at its recorded path or, when it moved, searches the folder it was in,
// that folder's neighbours, the linked folders that held it and the Trash of
// its volume. A custom resolver replaces that step (tests, other sources of
// bookmark data); its failures are classified the same way.

#include "platform/facilities/bookmarks/FileBookmark.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

class BookmarkResolver {
public:
    using Data = FileBookmark::Data;

    enum class ResolveError {
        // Any other failure; the detail says which.
        unknown,
        // The file or folder no longer exists.
        fileDoesntExist,
        // The file could not be read.
        couldNotOpenFile,
        // The data is not a bookmark (damaged, or of another program).
        incorrectFormat,
    };

    // What a resolver hands back when it found the item.
    struct Resolution {
        std::filesystem::path url;
        bool stale = false;
    };

    // Fails by throwing: Error<FileBookmark::BookmarkError>, a std::system_error
    // with an error number, or anything else (then classified unknown).
    using CustomResolver = std::function<Resolution(const Data& data, std::uint32_t options)>;

    struct Missing {
        ResolveError error = ResolveError::unknown;
        // The failure's own text, for logs.
        std::string detail;
        bool operator==(const Missing&) const = default;
    };
    struct Stale {
        std::filesystem::path url;
        bool operator==(const Stale&) const = default;
    };
    struct Resolved {
        std::filesystem::path url;
        bool operator==(const Resolved&) const = default;
    };
    using ResolveResult = std::variant<Missing, Stale, Resolved>;

    // Absent in every resolver the program makes for its own bookmarks.
    CustomResolver customResolver;
    // Linked folders (canonical paths) in which an item that left its recorded
    // path is looked for, when the recorded path lies inside them.
    std::vector<std::filesystem::path> linkedFolders;

    // Never throws: every failure is a Missing result.
    ResolveResult resolve(const Data& data, bool securityScoped, bool silent) const;

    // The resolution options: with security scope for a security-scoped
    // bookmark, without user interface and mounting when silent, and always
    // without an implicit start of access.
    static std::uint32_t options(bool securityScoped, bool silent);

    // Where the platform resolution looks for an item that left recordedPath,
    // besides its old folder and that folder's neighbours: each linked folder
    // that holds the path (compared exactly, at a "/" boundary), then the
    // Trash folders of the user and of the path's volume.
    std::vector<std::filesystem::path> searchRoots(const std::filesystem::path& recordedPath) const;

    // The case name of an error, for logs.
    static const char* name(ResolveError error);
};

} // namespace glyphora
