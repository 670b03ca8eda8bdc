#include "exchange/FolderTagExtractors.h"

#include "foundation/TextHelpers.h"
#include "library/SystemTagDescriptors.h"
#include "platform/facilities/fonts/SystemFontCollections.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace glyphora::exchange {

namespace {

// The folder holding the item at `path` (a file, or a folder with or without
// its trailing "/"), as text ending without "/".
std::string containingFolder(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool localizedLess(const std::string& a, const std::string& b)
{
    return localizedStandardCompare(a, b) < 0;
}

} // namespace

DatabaseDirExtractor::DatabaseDirExtractor(std::shared_ptr<DirRepo> repo) : repo_(std::move(repo)) {}

std::vector<TagDescriptor> DatabaseDirExtractor::tagDescriptors()
{
    Database& db = *repo_->db();
    // Each font goes with its record and its file: a folder's tag belongs on
    // the files in that folder, not on every font that shares a name with one.
    struct Fonts {
        std::vector<std::string> names;
        std::vector<TagDescriptor::FontFile> files;
    };
    std::map<std::string, Fonts> byKey;
    for (const auto& directory : repo_->allDirectories(false)->objects()) {
        const auto bookmark = db.object(directory.bookmark);
        const auto tag = db.object(directory.tag);
        if (!bookmark || !tag || tag->name == "//Google" || tag->name == "//Adobe")
            continue;
        const std::string base = containingFolder(bookmark->path);
        for (const auto& font : db.backLinks(ManagedTag::fonts, tag->key)) {
            const auto fontBookmark = db.object(font.bookmark);
            if (!fontBookmark)
                continue;
            const std::string folder = containingFolder(fontBookmark->path);
            if (!folder.starts_with(base))
                continue;
            // A face without a PostScript name goes by its display name: an
            // empty name would stand for every such face.
            std::string name = !font.name.empty() ? font.name : font.displayName;
            if (name.empty())
                name = fs::path(fontBookmark->path).filename().string();
            Fonts& fonts = byKey[folder.substr(base.size())];
            fonts.names.push_back(std::move(name));
            fonts.files.push_back({font.id, fontBookmark->path});
        }
    }
    std::vector<TagDescriptor> descriptors;
    for (auto& [key, fonts] : byKey)
        if (auto tag = tagFromOtherManagerName(key))
            descriptors.push_back({std::move(*tag), std::move(fonts.names), std::move(fonts.files)});
    return descriptors;
}

ImportedDirectoryExtractor::ImportedDirectoryExtractor(RepoFactory makeRepo) : makeRepo_(std::move(makeRepo))
{
    if (!makeRepo_)
        makeRepo_ = [] { return std::make_shared<DirRepo>(); };
}

std::vector<ExtractedTags> ImportedDirectoryExtractor::extract()
{
    const auto descriptors = DatabaseDirExtractor(makeRepo_()).tagDescriptors();
    std::map<std::string, std::vector<TagDescriptor>> groups;
    for (const auto& descriptor : descriptors) {
        const std::string& id = descriptor.tag.id();
        groups[id.substr(0, id.find('/'))].push_back(descriptor);
    }
    std::vector<ExtractedTags> entries;
    if (groups.size() <= maxGroups) {
        for (auto& [name, members] : groups)
            entries.push_back({name, "Folders", std::move(members)});
        std::stable_sort(entries.begin(), entries.end(),
                         [](const ExtractedTags& a, const ExtractedTags& b) { return localizedLess(a.name, b.name); });
        return entries;
    }
    ExtractedTags all{"Folders", "Folders", descriptors};
    std::stable_sort(all.descriptors.begin(), all.descriptors.end(),
                     [](const TagDescriptor& a, const TagDescriptor& b) { return localizedLess(a.tag.id(), b.tag.id()); });
    entries.push_back(std::move(all));
    return entries;
}

FontBookExtractor::FontBookExtractor(std::shared_ptr<const SystemFontCollections> collections)
    : collections_(collections ? std::move(collections) : SystemFontCollections::desktop())
{
}

std::vector<ExtractedTags> FontBookExtractor::extract()
{
    return {ExtractedTags{"Sets", std::nullopt, systemTagDescriptors(*collections_)}};
}

} // namespace glyphora::exchange
