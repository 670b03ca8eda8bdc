#pragma once
// Bookmarks: bytes that find a file or folder again after it was renamed or
// moved. A bookmark records the item's canonical path and its identity
// (BookmarkRecord). Resolving looks at the recorded path first, which costs
// one stat; only when the item there is not the recorded one does it search,
// within bounds, the places a moved item usually goes.
//
// Stateless: any thread may create and resolve bookmarks at the same time.

#include "platform/facilities/bookmarks/BookmarkRecord.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace glyphora {

// How far FileBookmark::resolve looks for a moved item.
struct BookmarkSearchLimits {
    // Folder levels below each search root (the root's own entries are level 0).
    int maxDepth = 6;
    // Folder entries examined in all the search, roots and neighbours together.
    std::size_t maxEntries = 50'000;
};

class FileBookmark {
public:
    enum class BookmarkError {
        // Nothing with the bookmark's identity exists at its path or nearby.
        fileDoesntExist,
        // The item or a folder on its path may not be read.
        couldNotOpenFile,
        // The bytes are not a bookmark this program can read.
        incorrectFormat,
        // Any other failure of the file system; the message says which.
        unknown,
    };

    using Data = std::vector<std::uint8_t>;

    // Creation options. They are kept in the bookmark and given back when it
    // is resolved; Linux has no sandbox, so they grant nothing by themselves.
    static constexpr std::uint32_t withSecurityScope = 0x800;
    static constexpr std::uint32_t securityScopeAllowOnlyReadAccess = 0x1000;

    // Resolution options. Resolving never shows anything, never mounts a
    // volume and never opens access, so these are accepted and change nothing.
    static constexpr std::uint32_t withoutUI = 0x100;
    static constexpr std::uint32_t withoutMounting = 0x200;
    static constexpr std::uint32_t resolveWithSecurityScope = 0x400;
    static constexpr std::uint32_t withoutImplicitStartAccessing = 0x8000;

    using SearchLimits = BookmarkSearchLimits;

    struct Resolution {
        std::filesystem::path path;
        // The bookmark no longer describes the item: it moved, was written to,
        // or was replaced at its path. Make a new bookmark for `path`.
        bool stale = false;
        bool isDirectory = false;
        // The options the bookmark was created with.
        std::uint32_t creationOptions = 0;
    };

    // A bookmark for the file or folder at path (made absolute; links are
    // followed, so a bookmark to a link records its target). Throws
    // Error<BookmarkError>: fileDoesntExist, couldNotOpenFile or unknown.
    static Data create(const std::filesystem::path& path, std::uint32_t options = 0);

    // Finds a bookmark's item:
    // 1. at the recorded path, when the item there is the recorded one: the
    //    path, stale only when the file was written to since;
    // 2. else by its identity in the recorded parent folder, in the folders
    //    beside that folder (the grandparent's entries and those of its
    //    subfolders), then below each searchRoot (a linked folder, a trash
    //    folder, ...): the new path, stale;
    // 3. else, when an item of the same kind now stands at the recorded path
    //    (replaced by a save that writes a new file, or the volume was
    //    mounted again under another device number): that path, stale;
    // 4. else Error<BookmarkError>::fileDoesntExist.
    // A recorded path that may not be read gives couldNotOpenFile without a
    // search. The search never follows links and never leaves the recorded
    // device.
    static Resolution resolve(const Data& data, std::uint32_t options = 0,
                              const std::vector<std::filesystem::path>& searchRoots = {},
                              const SearchLimits& limits = SearchLimits());

    // The search roots of an item that left its recorded path, chosen from
    // that path (the linked folder that held it, the trash of its volume).
    using SearchRootsFor = std::function<std::vector<std::filesystem::path>(const std::filesystem::path& recordedPath)>;

    // The same, with the search roots asked for only when the item is not at
    // its recorded path, so that the common case costs one stat.
    static Resolution resolve(const Data& data, std::uint32_t options, const SearchRootsFor& searchRootsFor,
                              const SearchLimits& limits = SearchLimits());
};

} // namespace glyphora
