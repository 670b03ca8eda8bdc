#include "storage/repos/DirFinder.h"

#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"

namespace glyphora {

DirFinder::DirFinder(std::shared_ptr<DirRepo> repo) : repo_(std::move(repo)) {}

const std::vector<DirFinder::Dir>& DirFinder::cache()
{
    if (!cache_) {
        Database& db = *repo_->db();
        std::vector<Dir> dirs;
        for (const auto& directory : db.objects<ManagedDirectory>()) {
            auto bookmark = db.object(directory.bookmark);
            auto tag = db.object(directory.tag);
            if (!bookmark || !tag)
                continue;
            std::string prefix = bookmark->path;
            if (prefix.empty() || prefix.back() != '/')
                prefix += '/';
            dirs.push_back({std::move(prefix), std::move(*tag)});
        }
        cache_ = std::move(dirs);
    }
    return *cache_;
}

std::vector<ManagedTag> DirFinder::tags(const std::filesystem::path& url)
{
    const std::string path = ManagedBookmark::pathOf(url);
    std::vector<ManagedTag> found;
    for (const auto& dir : cache())
        if (path.compare(0, dir.pathPrefix.size(), dir.pathPrefix) == 0)
            found.push_back(dir.managedTag);
    return found;
}

} // namespace glyphora
