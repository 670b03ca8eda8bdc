#include "import/ProgressManager.h"

#include "import/ImportTag.h"
#include "library/Tag.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedTag.h"

#include <algorithm>
#include <optional>

namespace glyphora {

std::shared_ptr<ProgressManager> ProgressManager::make(std::shared_ptr<DirRepo> dirRepo)
{
    return std::shared_ptr<ProgressManager>(new ProgressManager(std::move(dirRepo)));
}

void ProgressManager::add(const std::shared_ptr<ImportProgress>& progress)
{
    std::weak_ptr<ProgressManager> weak = weak_from_this();
    progress->onComplete = [weak](const std::shared_ptr<ImportProgress>& finished) {
        if (auto manager = weak.lock())
            manager->remove(finished);
    };
    loadingProgress_.push_back(progress);
    notifier_.notify(Void{});
}

void ProgressManager::remove(const std::shared_ptr<ImportProgress>& progress)
{
    std::erase(loadingProgress_, progress);
    notifier_.notify(Void{});
}

std::vector<std::shared_ptr<ImportProgress>> ProgressManager::progress(const std::vector<std::string>& tags)
{
    if (loadingProgress_.empty())
        return {};
    if (std::ranges::find(tags, ImportTag::recent()) != tags.end())
        return loadingProgress_;

    // The folders of the locations that hold the requested subfolders.
    std::vector<std::string> locationPaths;
    for (const auto& tag : tags) {
        const auto parsed = Tag::fromName(tag);
        if (!parsed || parsed->kind() != Tag::Kind::subdir || !parsed->basePath())
            continue;
        const std::string& base = *parsed->basePath();
        if (std::ranges::find(locationPaths, base) == locationPaths.end())
            locationPaths.push_back(base);
    }
    std::optional<std::vector<std::string>> locationTags;
    auto concernsLocation = [&](const std::string& tag) {
        if (locationPaths.empty())
            return false;
        if (!locationTags) {
            locationTags.emplace();
            if (!dirRepo_)
                dirRepo_ = std::make_shared<DirRepo>();
            for (const auto& path : locationPaths)
                if (auto dir = dirRepo_->directory(path); dir && dir->tag)
                    if (auto stored = dirRepo_->db()->object<ManagedTag>(dir->tag))
                        locationTags->push_back(stored->name);
        }
        return std::ranges::find(*locationTags, tag) != locationTags->end();
    };

    std::vector<std::shared_ptr<ImportProgress>> concerned;
    for (const auto& record : loadingProgress_) {
        const auto& held = record->tags;
        const bool keep = std::ranges::find(held, ImportTag::all()) != held.end() ||
                          std::ranges::any_of(held, [&](const auto& tag) { return std::ranges::find(tags, tag) != tags.end(); }) ||
                          std::ranges::any_of(held, concernsLocation);
        if (keep)
            concerned.push_back(record);
    }
    return concerned;
}

} // namespace glyphora
