#include "activation/BatchChoice.h"
#include "activation/DuplicateSelecting.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "storage/Database.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/repos/FormatInfo.h"
#include "storage/ManagedFont.h"

#include <optional>
#include <set>
#include <string>

namespace glyphora {

DuplicateSelecting::Selection PreferredDuplicateSelector::preferredFonts(const std::vector<ManagedBookmark>& bookmarks,
                                                                         const std::shared_ptr<Database>& database)
{
    // One entry per file record, the first time it is listed; files without
    // stored faces are in neither list.
    std::vector<ManagedBookmark> files;
    std::vector<std::vector<ManagedFont>> faces;
    std::set<std::string> listed;
    for (const auto& bookmark : bookmarks) {
        if (!listed.insert(bookmark.id).second)
            continue;
        std::vector<ManagedFont> fileFaces = database->backLinks(ManagedBookmark::fonts, bookmark.key);
        if (fileFaces.empty())
            continue;
        files.push_back(bookmark);
        faces.push_back(std::move(fileFaces));
    }
    // A face without a PostScript name duplicates nothing: an empty name
    // says nothing about which font it is.
    std::vector<std::vector<std::string>> names(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (const auto& face : faces[i]) {
            if (!face.name.empty())
                names[i].push_back(face.name);
        }
    }

    std::optional<FeatureStorage> features;
    try {
        features.emplace(FeatureRepo(database));
    } catch (const std::exception& error) {
        Support::logger().error({"Could not read feature records to choose among duplicates", error.what()});
    }
    std::vector<FormatInfo> infos;
    BatchChoice choice;
    if (features) {
        infos.reserve(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            infos.emplace_back(faces[i].front(), *features);
        choice = chooseAmongConflicts(names, [&](std::size_t a, std::size_t b) { return infos[a].isPreferred(infos[b]); });
    } else {
        // First come: no file is preferred over another, so the stable sort
        // keeps the given order.
        choice = chooseAmongConflicts(names, [](std::size_t, std::size_t) { return false; });
    }

    Selection selection;
    for (std::size_t i : choice.ahead)
        selection.preferred.push_back(files[i]);
    for (std::size_t i : choice.leftOut)
        selection.others.push_back(files[i]);
    return selection;
}

} // namespace glyphora
