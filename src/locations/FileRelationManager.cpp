#include "locations/FileRelationManager.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "platform/facilities/trash/Trash.h"
#include "storage/Database.h"

namespace fs = std::filesystem;

namespace glyphora {

namespace {

// One plain file name: not empty, not "." or "..", no "/" and no NUL.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

std::optional<FileRelationManager::ClassicFileType> FileRelationManager::classicFontFileType(const fs::path&)
{
    return std::nullopt;
}

FileRelationManager::FileRelationManager(ClassicTypeReader classicType, Trasher trash)
    : classicType_(classicType ? std::move(classicType) : ClassicTypeReader(&FileRelationManager::classicFontFileType)),
      trash_(trash ? std::move(trash) : Trasher([](const fs::path& item) { Trash().moveToTrash(item); }))
{
}

std::vector<fs::path> FileRelationManager::outlineFiles(const fs::path& suitcase, const std::vector<ManagedFont>& fonts)
{
    const fs::path folder = suitcase.parent_path();
    std::vector<fs::path> companions;
    for (const auto& font : fonts) {
        const std::string name = lwfnFinder_.find(font.name);
        if (!isPlainFileName(name))
            continue;
        // One plain name: the candidate lies directly in the suitcase's folder.
        const fs::path candidate = folder / name;
        if (classicType_(candidate) == ClassicFileType::outlineFile)
            companions.push_back(candidate);
    }
    return companions;
}

void FileRelationManager::relatedFiles(const std::vector<ManagedBookmark>& bookmarks)
{
    for (const auto& bookmark : bookmarks) {
        const fs::path url = bookmark.path;
        if (classicType_(url) != ClassicFileType::suitcase)
            continue;
        auto fonts = Database::open()->backLinks(ManagedBookmark::fonts, bookmark.key);
        auto companions = outlineFiles(url, fonts);
        if (!companions.empty())
            relations_[bookmark.path] = std::move(companions);
    }
}

std::vector<fs::path> FileRelationManager::companionFiles(const fs::path& url, const std::string& bookmarkID)
{
    if (classicType_(url) != ClassicFileType::suitcase)
        return {};
    try {
        auto db = Database::open();
        auto bookmark = db->objectForPrimaryKey<ManagedBookmark>(bookmarkID);
        if (!bookmark)
            return {};
        return outlineFiles(url, db->backLinks(ManagedBookmark::fonts, bookmark->key));
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::string> FileRelationManager::paths(const std::vector<ManagedBookmark>& bookmarks,
                                                    const std::string& relatedPrefix)
{
    std::vector<std::string> paths;
    for (const auto& bookmark : bookmarks) {
        paths.push_back(bookmark.path);
        if (auto found = relations_.find(bookmark.path); found != relations_.end())
            for (const auto& companion : found->second)
                paths.push_back(relatedPrefix + companion.string());
    }
    return paths;
}

void FileRelationManager::removeRelations(const fs::path& url, bool forceDelete)
{
    auto found = relations_.find(url.string());
    if (found == relations_.end())
        return;
    auto& logger = Support::logger();
    for (const auto& companion : found->second) {
        try {
            trash_(companion);
            removed_.push_back(companion);
            continue;
        } catch (const std::exception&) {
        }
        if (!forceDelete) {
            logger.warning({"Could not remove file relation", companion.string(), url.string()});
            continue;
        }
        std::error_code error;
        if (fs::remove(companion, error) && !error)
            removed_.push_back(companion);
        else
            logger.warning({"Could not force delete file relation", companion.string(), url.string()});
    }
}

} // namespace glyphora
