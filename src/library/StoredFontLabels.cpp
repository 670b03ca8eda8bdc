#include "library/StoredFontLabels.h"

#include "foundation/Preferences.h"
#include "library/ImportedDirectoryFinder.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedTag.h"

#include <optional>

namespace glyphora {

std::string styleName(const ManagedFont& font, bool localized)
{
    const auto& first = localized ? font.localizedSubFamilyName : font.subFamilyName;
    const auto& second = localized ? font.subFamilyName : font.localizedSubFamilyName;
    if (first)
        return *first;
    if (second)
        return *second;
    return "Regular";
}

std::string styleName(const ManagedFont& font)
{
    return styleName(font, Preferences::shared().boolValue(Preferences::localizeFontStyleNames()));
}

Tag locationTag(const ManagedFont& font, Database& database, ImportedDirectoryFinder& finder)
{
    std::optional<ManagedDirectory> innermost;
    std::string innermostPath;
    for (const auto& tag : database.listObjects(ManagedFont::tags, font.key)) {
        const auto folders = database.backLinks(ManagedTag::directory, tag.key);
        if (folders.empty())
            continue;
        const ManagedDirectory& folder = folders.front();
        std::string path;
        if (auto bookmark = database.object(folder.bookmark))
            path = bookmark->path;
        // A nested folder's path begins with its parent's and so sorts after it.
        if (!innermost || path > innermostPath) {
            innermost = folder;
            innermostPath = std::move(path);
        }
    }
    if (innermost) {
        if (auto folderTag = database.object(innermost->tag))
            return Tag::directory(folderTag->name);
    }
    std::optional<ManagedBookmark> bookmark;
    if (font.bookmark)
        bookmark = database.object(font.bookmark);
    return finder.sourceTag(bookmark);
}

} // namespace glyphora
