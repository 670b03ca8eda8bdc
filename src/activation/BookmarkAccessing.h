#pragma once
// Access to the files behind stored bookmarks: resolves each bookmark,
// opens access to the files found, runs a body with them and ends the access
// when the body returns. A bookmark whose file was found at another path than
// the stored one has its stored path (and data) brought up to date before the
// body runs, so that what is recorded about the file later finds it.

#include "storage/ManagedBookmark.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace glyphora {

class BookmarkAccessing {
public:
    enum class AccessError {
        couldNotResolve, // a bookmark leads to no file
        couldNotAccess,  // a file was found but could not be opened
        couldNotStore,   // a moved file's new path could not be stored
    };

    // One bookmark and the file it resolved to (canonical).
    struct AccessedFile {
        ManagedBookmark bookmark;
        std::filesystem::path url;
    };
    using Body = std::function<void(const std::vector<AccessedFile>&)>;

    virtual ~BookmarkAccessing() = default;

    // Runs body with the files of the bookmarks (input order), all of them
    // opened. Throws Error<AccessError> when any of them cannot be had; the
    // body then does not run.
    virtual void withAccess(const std::vector<ManagedBookmark>& bookmarks, const Body& body) = 0;
};

} // namespace glyphora
