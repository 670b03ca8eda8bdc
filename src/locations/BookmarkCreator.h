#pragma once
// Makes bookmark data for a file or folder with the creation options of a
// bookmark scope, through the bookmarks platform layer or a custom creator.

#include "platform/facilities/bookmarks/FileBookmark.h"
#include "storage/StorableBookmarkType.h"

#include <filesystem>
#include <functional>

namespace glyphora {

class BookmarkCreator {
public:
    using Data = FileBookmark::Data;

    // Thrown as Error<CreationError>; the message is the underlying failure's text.
    enum class CreationError {
        // Nothing exists at the path.
        fileDoesntExist,
        // The item could not be read.
        couldNotOpenFile,
        // Any other failure.
        unexpected,
    };

    // Fails by throwing, classified as the platform layer's failures are.
    using CustomCreator = std::function<Data(const std::filesystem::path& url, BookmarkScope scope)>;

    // Absent in every creator the program makes for its own bookmarks.
    CustomCreator customCreator;

    Data createBookmark(const std::filesystem::path& url, BookmarkScope scope) const;

    static const char* name(CreationError error);
};

} // namespace glyphora
