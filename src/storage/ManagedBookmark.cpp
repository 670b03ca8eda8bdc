#include "storage/ManagedBookmark.h"

namespace glyphora {

std::filesystem::path ManagedBookmark::url() const
{
    std::filesystem::path url(path);
    if (isDirectory && !path.empty() && path.back() != '/')
        url += "/";
    return url;
}

std::string ManagedBookmark::pathOf(const std::filesystem::path& url)
{
    std::string text = url.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::optional<StorableBookmarkType> ManagedBookmark::storableType() const
{
    if (isDirectory) {
        if (!isExplicit)
            return std::nullopt;
        return isImported ? StorableBookmarkType::importedDirectory : StorableBookmarkType::scriptingDirectory;
    }
    if (!isImported)
        return std::nullopt;
    return isExplicit ? StorableBookmarkType::explicitlyImportedFile : StorableBookmarkType::implicitlyImportedFile;
}

void ManagedBookmark::setStorableType(StorableBookmarkType type)
{
    switch (type) {
    case StorableBookmarkType::importedDirectory:
        isDirectory = isImported = isExplicit = true;
        isContainer = false;
        break;
    case StorableBookmarkType::scriptingDirectory:
        isDirectory = isExplicit = true;
        isImported = isContainer = false;
        break;
    case StorableBookmarkType::implicitlyImportedFile:
        isDirectory = isExplicit = false;
        isImported = true;
        break;
    case StorableBookmarkType::explicitlyImportedFile:
        isDirectory = false;
        isImported = isExplicit = true;
        break;
    }
}

BookmarkScope ManagedBookmark::scope() const
{
    if (!isExplicit)
        return BookmarkScope::regular;
    return isWritable ? BookmarkScope::secureWritable : BookmarkScope::secureReadable;
}

void ManagedBookmark::setScope(BookmarkScope scope) { isWritable = scope == BookmarkScope::secureWritable; }

} // namespace glyphora
