#include "library/ImportedDirectoryFinder.h"

#include "foundation/Error.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/TextHelpers.h"
#include "base/paths/Paths.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "storage/Database.h"
#include "storage/repos/DirFinder.h"

#include <algorithm>
#include <limits>

namespace fs = std::filesystem;

namespace glyphora {

ImportedDirectoryFinder::ImportedDirectoryFinder(std::shared_ptr<DirRepo> repo, ManagerFactory makeManager)
    : repo_(std::move(repo)), makeManager_(std::move(makeManager))
{
}

const std::vector<ImportedDirectoryFinder::Dir>& ImportedDirectoryFinder::cache()
{
    if (cache_)
        return *cache_;
    DirFinder finder(repo_);
    std::vector<Dir> dirs;
    for (const auto& dir : finder.cache())
        dirs.push_back({dir.pathPrefix, dir.managedTag, Tag::directory(dir.managedTag.name)});
    std::stable_sort(dirs.begin(), dirs.end(), [](const Dir& a, const Dir& b) { return a.path < b.path; });
    cache_ = std::move(dirs);
    return *cache_;
}

bool ImportedDirectoryFinder::isInImportedDirectory(const fs::path& url)
{
    const std::string path = ManagedBookmark::pathOf(canonicalPath(url).value_or(url));
    for (const auto& dir : cache()) {
        if (path.starts_with(dir.path))
            return true;
    }
    return false;
}

std::vector<fs::path> ImportedDirectoryFinder::allDirectoryURLs()
{
    Database& db = *repo_->db();
    std::vector<fs::path> urls;
    for (const auto& directory : db.objects<ManagedDirectory>()) {
        if (auto bookmark = db.object(directory.bookmark))
            urls.push_back(bookmark->url());
    }
    return urls;
}

const std::unordered_map<std::string, std::size_t>& ImportedDirectoryFinder::tagSort()
{
    if (tagSort_)
        return *tagSort_;
    std::vector<std::pair<Tag, std::string>> named;
    for (const Tag& source : {Tag::manual(), Tag::system(), Tag::fontBook()})
        named.emplace_back(source, source.displayName());
    for (const auto& dir : cache())
        named.emplace_back(dir.tag, dir.tag.displayName());

    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return localizedStandardCompare(a.second, b.second) < 0;
    });
    std::unordered_map<std::string, std::size_t> positions;
    for (std::size_t i = 0; i < named.size(); ++i)
        positions[named[i].first.id()] = i;
    tagSort_ = std::move(positions);
    return *tagSort_;
}

bool ImportedDirectoryFinder::isOrderedBefore(const Tag& a, const Tag& b)
{
    const auto& positions = tagSort();
    auto position = [&](const Tag& tag) {
        auto found = positions.find(tag.id());
        return found == positions.end() ? std::numeric_limits<std::size_t>::max() : found->second;
    };
    return position(a) < position(b);
}

ManagedDirectory ImportedDirectoryFinder::getDir(const Tag& tag)
{
    if (auto dir = repo_->directoryTagNamed(tag.id()))
        return std::move(*dir);
    Support::logger().warning({"Could not get dir from tag", tag.id()});
    raise(DirError::couldNotFindDirectory, tag.id());
}

ManagedBookmark ImportedDirectoryFinder::getBookmark(const ManagedDirectory& dir)
{
    Database& db = *repo_->db();
    if (auto bookmark = db.object(dir.bookmark))
        return std::move(*bookmark);
    std::optional<std::string> tagName;
    if (auto tag = db.object(dir.tag))
        tagName = tag->name;
    Support::logger().warning({"Could not get bookmark for dir", tagName});
    raise(DirError::couldNotGetDirectoryBookmark, tagName.value_or(""));
}

Tag ImportedDirectoryFinder::sourceTag(const std::optional<ManagedBookmark>& bookmark)
{
    if (!bookmark) {
        Support::logger().warning({"Could not find bookmark to determine font source"});
        return Tag::all();
    }
    if (bookmark->isExplicit)
        return Tag::manual();
    for (const auto& folder : paths::systemFontFolders()) {
        if (bookmark->path.starts_with(folder))
            return Tag::system();
    }
    return Tag::fontBook();
}

} // namespace glyphora
