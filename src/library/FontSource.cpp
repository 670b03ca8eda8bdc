#include "library/FontSource.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "library/ImportedDirectoryFinder.h"
#include "base/paths/Paths.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"

namespace glyphora {

FontSource findSource(ImportedDirectoryFinder& finder, const ManagedFont& font, Database& database,
                      const std::optional<std::string>& path)
{
    return findSource(finder, font, database.object(font.bookmark), path);
}

FontSource findSource(ImportedDirectoryFinder& finder, const ManagedFont& font,
                      const std::optional<ManagedBookmark>& bookmark, const std::optional<std::string>& path)
{
    const std::optional<std::string> filePath = path ? path : bookmark ? std::optional(bookmark->path) : std::nullopt;
    if (!filePath) {
        Support::logger().warning({"Could not find path to determine font source", font.name});
        return {Tag::all(), std::nullopt};
    }
    // The cache is sorted by path: from the end, nested folders come before their parents.
    const auto& dirs = finder.cache();
    for (auto dir = dirs.rbegin(); dir != dirs.rend(); ++dir)
        if (filePath->starts_with(dir->path))
            return {dir->tag, dir->path};
    // Outside linked folders the bookmark tells how the file came in.
    return {finder.sourceTag(bookmark), std::nullopt};
}

} // namespace glyphora
