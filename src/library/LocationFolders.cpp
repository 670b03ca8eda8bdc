#include "library/LocationFolders.h"

#include "foundation/Error.h"
#include "storage/Database.h"

namespace fs = std::filesystem;

namespace glyphora {

LocationFolders::LocationFolders(std::shared_ptr<DirRepo> repo, BookmarkManager manager, Reveal reveal)
    : repo_(std::move(repo)), manager_(std::move(manager)), reveal_(std::move(reveal))
{
}

fs::path LocationFolders::currentURL(const ManagedBookmark& bookmark) const
{
    const auto resolution =
        manager_.bookmarker()->resolver().resolve(bookmark.data, bookmark.scope() != BookmarkScope::regular, true);
    if (const auto* resolved = std::get_if<BookmarkResolver::Resolved>(&resolution))
        return resolved->url;
    if (const auto* stale = std::get_if<BookmarkResolver::Stale>(&resolution))
        return stale->url;
    return bookmark.url();
}

std::optional<fs::path> LocationFolders::directoryURL(const Tag& tag)
{
    try {
        Database& realm = *repo_->realm();
        if (const auto* directory = std::get_if<Tag::Directory>(&tag.value())) {
            auto dir = repo_->directoryTagNamed(directory->id);
            auto bookmark = dir ? realm.object(dir->bookmark) : std::nullopt;
            if (!bookmark)
                return std::nullopt;
            return currentURL(*bookmark);
        }
        if (const auto* subdir = std::get_if<Tag::Subdir>(&tag.value())) {
            if (subdir->base.empty())
                return subdir->url();
            auto dir = repo_->directory(subdir->base);
            auto bookmark = dir ? realm.object(dir->bookmark) : std::nullopt;
            if (!bookmark)
                return subdir->url();
            return Tag::Subdir{currentURL(*bookmark), subdir->relative}.url();
        }
    } catch (const std::exception&) {
        // A store that cannot be read knows no folder either.
    }
    return std::nullopt;
}

void LocationFolders::revealInFinder(const Tag& tag)
{
    using DirError = ImportedDirectoryFinder::DirError;
    if (std::holds_alternative<Tag::Directory>(tag.value())) {
        const ManagedDirectory dir = ImportedDirectoryFinder(repo_).getDir(tag);
        withDirectoryAccess(dir, [&](const fs::path& url) { reveal_(url); });
        return;
    }
    if (const auto* subdir = std::get_if<Tag::Subdir>(&tag.value())) {
        auto dir = subdir->base.empty() ? std::nullopt : repo_->directory(subdir->base);
        if (!dir)
            raise(DirError::couldNotFindDirectory, tag.id());
        withDirectoryAccess(*dir, [&](const fs::path& url) { reveal_(Tag::Subdir{url, subdir->relative}.url()); });
        return;
    }
    raise(DirError::couldNotFindDirectory, tag.id());
}

} // namespace glyphora
