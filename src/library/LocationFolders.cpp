#include "library/LocationFolders.h"

#include "foundation/Error.h"
#include "storage/Database.h"

namespace fs = std::filesystem;

namespace glyphora {

namespace {

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The absolute path of a folder below a linked folder: the relative path
// under the base, or the relative path alone without a base.
fs::path subdirURL(const std::optional<fs::path>& base, const std::string& relative)
{
    if (!base || base->empty())
        return fs::path(withoutTrailingSlash(relative));
    const std::size_t start = relative.find_first_not_of('/');
    const std::string below = start == std::string::npos ? std::string() : relative.substr(start);
    return fs::path(withoutTrailingSlash((*base / below).lexically_normal().string()));
}

} // namespace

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
        Database& db = *repo_->db();
        if (tag.kind() == Tag::Kind::directory) {
            auto dir = repo_->directoryTagNamed(tag.text());
            auto bookmark = dir ? db.object(dir->bookmark) : std::nullopt;
            if (!bookmark)
                return std::nullopt;
            return currentURL(*bookmark);
        }
        if (tag.kind() == Tag::Kind::subdir) {
            const std::optional<std::string>& base = tag.basePath();
            if (!base || base->empty())
                return subdirURL(std::nullopt, tag.relativePath());
            auto dir = repo_->directory(*base);
            auto bookmark = dir ? db.object(dir->bookmark) : std::nullopt;
            if (!bookmark)
                return subdirURL(fs::path(*base), tag.relativePath());
            return subdirURL(currentURL(*bookmark), tag.relativePath());
        }
    } catch (const std::exception&) {
        // A store that cannot be read knows no folder either.
    }
    return std::nullopt;
}

void LocationFolders::revealInFinder(const Tag& tag)
{
    using DirError = ImportedDirectoryFinder::DirError;
    if (tag.kind() == Tag::Kind::directory) {
        const ManagedDirectory dir = ImportedDirectoryFinder(repo_).getDir(tag);
        withDirectoryAccess(dir, [&](const fs::path& url) { reveal_(url); });
        return;
    }
    if (tag.kind() == Tag::Kind::subdir) {
        const std::optional<std::string>& base = tag.basePath();
        auto dir = !base || base->empty() ? std::nullopt : repo_->directory(*base);
        if (!dir)
            raise(DirError::couldNotFindDirectory, tag.id());
        withDirectoryAccess(*dir, [&](const fs::path& url) { reveal_(subdirURL(url, tag.relativePath())); });
        return;
    }
    raise(DirError::couldNotFindDirectory, tag.id());
}

} // namespace glyphora
