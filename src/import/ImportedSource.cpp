#include "import/ImportedSource.h"

#include "import/DirSource.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"

#include <unordered_map>
#include <unordered_set>

namespace glyphora {

ImportedSource::ImportedSource(BookmarkManager bookmarker, std::shared_ptr<Source> systemSource)
    : bookmarker_(std::move(bookmarker)), systemSource_(std::move(systemSource))
{
    if (!systemSource_)
        systemSource_ = std::make_shared<FontBookSource>();
}

std::vector<PreCandidate> ImportedSource::merge(std::vector<PreCandidate> folderFiles,
                                                std::vector<PreCandidate> systemFiles)
{
    std::unordered_map<std::string, std::size_t> latest;
    for (std::size_t i = 0; i < folderFiles.size(); ++i)
        latest[folderFiles[i].url.string()] = i;
    for (const auto& file : systemFiles)
        latest.erase(file.url.string());
    std::vector<PreCandidate> merged;
    merged.reserve(latest.size() + systemFiles.size());
    for (std::size_t i = 0; i < folderFiles.size(); ++i)
        if (auto found = latest.find(folderFiles[i].url.string()); found != latest.end() && found->second == i)
            merged.push_back(std::move(folderFiles[i]));
    for (auto& file : systemFiles)
        merged.push_back(std::move(file));
    return merged;
}

void ImportedSource::load(const Body& body)
{
    auto folders = BookmarkRepo(std::make_shared<BookmarkRelationManager>())
                       .bookmarks(StorableBookmarkType::importedDirectory);
    DirSource folderSource({}, bookmarker_, true);
    folderSource.load(folders, [&](std::vector<PreCandidate> folderFiles) {
        systemSource_->load([&](std::vector<PreCandidate> systemFiles) {
            body(merge(std::move(folderFiles), std::move(systemFiles)));
        });
    });
}

} // namespace glyphora
