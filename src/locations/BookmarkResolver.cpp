#include "locations/BookmarkResolver.h"

#include "foundation/Error.h"
#include "platform/facilities/trash/Trash.h"

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using Missing = BookmarkResolver::Missing;
using ResolveError = BookmarkResolver::ResolveError;

Missing classify(FileBookmark::BookmarkError error, std::string detail)
{
    switch (error) {
    case FileBookmark::BookmarkError::fileDoesntExist: return {ResolveError::fileDoesntExist, std::move(detail)};
    case FileBookmark::BookmarkError::couldNotOpenFile: return {ResolveError::couldNotOpenFile, std::move(detail)};
    case FileBookmark::BookmarkError::incorrectFormat: return {ResolveError::incorrectFormat, std::move(detail)};
    case FileBookmark::BookmarkError::unknown: break;
    }
    return {ResolveError::unknown, std::move(detail)};
}

Missing classify(const std::system_error& error)
{
    if (error.code().category() == std::generic_category() || error.code().category() == std::system_category()) {
        switch (error.code().value()) {
        case ENOENT:
        case ENOTDIR: return {ResolveError::fileDoesntExist, error.what()};
        case EACCES:
        case EPERM: return {ResolveError::couldNotOpenFile, error.what()};
        default: break;
        }
    }
    return {ResolveError::unknown, error.what()};
}

// Whether path lies strictly inside folder; both are compared byte for byte.
bool isInside(const std::string& path, std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder == "/")
        return path.size() > 1 && path.front() == '/';
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

} // namespace

std::uint32_t BookmarkResolver::options(bool securityScoped, bool silent)
{
    std::uint32_t options = 0;
    if (securityScoped)
        options |= FileBookmark::resolveWithSecurityScope;
    if (silent)
        options |= FileBookmark::withoutUI | FileBookmark::withoutMounting;
    return options | FileBookmark::withoutImplicitStartAccessing;
}

BookmarkResolver::ResolveResult BookmarkResolver::resolve(const Data& data, bool securityScoped, bool silent) const
{
    const std::uint32_t resolutionOptions = options(securityScoped, silent);
    try {
        Resolution resolution;
        if (customResolver) {
            resolution = customResolver(data, resolutionOptions);
        } else {
            auto found = FileBookmark::resolve(data, resolutionOptions,
                                               [this](const fs::path& recorded) { return searchRoots(recorded); });
            resolution = {std::move(found.path), found.stale};
        }
        if (resolution.stale)
            return Stale{std::move(resolution.url)};
        return Resolved{std::move(resolution.url)};
    } catch (const Error<FileBookmark::BookmarkError>& error) {
        return classify(error.code, error.message());
    } catch (const std::system_error& error) {
        return classify(error);
    } catch (const std::exception& error) {
        return Missing{ResolveError::unknown, error.what()};
    } catch (...) {
        return Missing{ResolveError::unknown, "unknown failure"};
    }
}

std::vector<fs::path> BookmarkResolver::searchRoots(const fs::path& recordedPath) const
{
    std::vector<fs::path> roots;
    for (const auto& folder : linkedFolders) {
        if (isInside(recordedPath.native(), folder.native()))
            roots.push_back(folder);
    }

    // A file moved to the Trash is found there, so that it is told apart from
    // one that was deleted. The search never leaves the recorded volume, so
    // the trash of another volume costs one stat.
    Trash trash;
    const fs::path homeFiles = trash.homeTrash() / "files";
    roots.push_back(homeFiles);
    fs::path existing = recordedPath.parent_path();
    std::error_code error;
    while (existing.has_relative_path() && !fs::is_directory(existing, error))
        existing = existing.parent_path();
    // The trash that takes items from there: the home trash on its own volume,
    // else the volume's.
    if (auto folder = trash.folderFor(existing / "item"); folder && folder->files() != homeFiles)
        roots.push_back(folder->files());
    return roots;
}

const char* BookmarkResolver::name(ResolveError error)
{
    switch (error) {
    case ResolveError::unknown: return "unknown";
    case ResolveError::fileDoesntExist: return "fileDoesntExist";
    case ResolveError::couldNotOpenFile: return "couldNotOpenFile";
    case ResolveError::incorrectFormat: return "incorrectFormat";
    }
    return "unknown";
}

} // namespace glyphora
