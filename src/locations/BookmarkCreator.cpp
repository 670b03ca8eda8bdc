#include "locations/BookmarkCreator.h"

#include "foundation/Error.h"

#include <cerrno>
#include <system_error>

namespace glyphora {

BookmarkCreator::Data BookmarkCreator::createBookmark(const std::filesystem::path& url, BookmarkScope scope) const
{
    try {
        if (customCreator)
            return customCreator(url, scope);
        return FileBookmark::create(url, creationOptions(scope));
    } catch (const Error<CreationError>&) {
        throw;
    } catch (const Error<FileBookmark::BookmarkError>& error) {
        switch (error.code) {
        case FileBookmark::BookmarkError::fileDoesntExist: raise(CreationError::fileDoesntExist, error.message());
        case FileBookmark::BookmarkError::couldNotOpenFile: raise(CreationError::couldNotOpenFile, error.message());
        default: raise(CreationError::unexpected, error.message());
        }
    } catch (const std::system_error& error) {
        const int number = error.code().value();
        const bool posix = error.code().category() == std::generic_category() ||
                           error.code().category() == std::system_category();
        if (posix && (number == ENOENT || number == ENOTDIR))
            raise(CreationError::fileDoesntExist, error.what());
        if (posix && (number == EACCES || number == EPERM))
            raise(CreationError::couldNotOpenFile, error.what());
        raise(CreationError::unexpected, error.what());
    } catch (const std::exception& error) {
        raise(CreationError::unexpected, error.what());
    }
}

const char* BookmarkCreator::name(CreationError error)
{
    switch (error) {
    case CreationError::fileDoesntExist: return "fileDoesntExist";
    case CreationError::couldNotOpenFile: return "couldNotOpenFile";
    case CreationError::unexpected: return "unexpected";
    }
    return "unexpected";
}

} // namespace glyphora
