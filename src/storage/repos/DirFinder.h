#pragma once
// Which linked folders contain a file, answered with the folders' tags. The
// folders are read once, on first use; folders linked, moved or removed later
// are seen only by a new finder.

#include "storage/ManagedTag.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class DirRepo;

class DirFinder {
public:
    struct Dir {
        // The folder's path ending in "/".
        std::string pathPrefix;
        ManagedTag managedTag;
    };

    explicit DirFinder(std::shared_ptr<DirRepo> repo);
    virtual ~DirFinder() = default;

    // Every linked folder with a bookmark and a tag, in the database's order.
    virtual const std::vector<Dir>& cache();
    // The tags of the linked folders the path lies below (not the folders
    // themselves, nor siblings that only begin with a folder's name), in
    // cache order; nested folders all count.
    virtual std::vector<ManagedTag> tags(const std::filesystem::path& url);

private:
    std::optional<std::vector<Dir>> cache_;
    std::shared_ptr<DirRepo> repo_;
};

} // namespace glyphora
