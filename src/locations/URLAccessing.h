#pragma once
// Access to one file or folder chosen by its path, whose bookmark the program
// stored before, and the storing and forgetting of that bookmark. The
// installer of the program's scripts holds the bookmark manager through this
// interface.

#include "foundation/CallThrough.h"
#include "storage/repos/BookmarkStoring.h"
#include "storage/StorableBookmarkType.h"

#include <filesystem>
#include <functional>

namespace glyphora {

class URLAccessing {
public:
    using Completion = BookmarkStoring::Completion;

    virtual ~URLAccessing() = default;

    // Runs body(url) with access to the item stored under the path (its
    // current place when it moved). Throws Error<BookmarkManagerError::
    // BookmarkError>: notFound when no bookmark has the path, notWritable
    // when writable access is asked for a bookmark stored read-only (before
    // anything is resolved), missing when nothing could be reached; or
    // Bookmarker::AccessingFailure, or body's error.
    template <typename Body>
    auto withAccess(const std::filesystem::path& url, bool writable, Body&& body)
    {
        return callThrough<const std::filesystem::path&>(
            [&](const auto& callback) { accessURL(url, writable, callback); }, body);
    }

    // Makes and stores a bookmark of the kind for the item. The completion
    // gets the Error<BookmarkCreator::CreationError> when no bookmark could be
    // made, else the store's outcome; it is called before this returns.
    virtual void storeBookmark(const std::filesystem::path& url, StorableBookmarkType type,
                               const Completion& completion) = 0;
    // Deletes the bookmark stored under the path. The completion gets
    // Error<BookmarkManagerError::BookmarkError> notFound when there is none,
    // else the store's outcome; it is called before this returns.
    virtual void removeBookmark(const std::filesystem::path& url, const Completion& completion) = 0;

protected:
    virtual void accessURL(const std::filesystem::path& url, bool writable,
                           const std::function<void(const std::filesystem::path&)>& body) = 0;
};

} // namespace glyphora
