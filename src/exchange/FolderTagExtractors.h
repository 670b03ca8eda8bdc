#pragma once
// Sets that need no file from the user: the folder structure inside the
// linked folders, one tag per folder that holds fonts, and the desktop's
// named font collections (none on Linux, so that kind is not offered).

#include "exchange/QueryExtractor.h"

#include <functional>
#include <memory>

namespace glyphora {
class DirRepo;
class SystemFontCollections;
} // namespace glyphora

namespace glyphora::exchange {

// One descriptor per folder holding fonts, named by its path from the linked
// folder's own name down ("Type/Serif"), each font with its record's id and
// its file, so that the tag reaches those files and no other font of the same
// name. The remote catalogue's and Adobe Fonts' locations are skipped. Never
// throws.
class DatabaseDirExtractor : public TagExtracting {
public:
    explicit DatabaseDirExtractor(std::shared_ptr<DirRepo> repo);
    std::vector<TagDescriptor> tagDescriptors() override;

private:
    std::shared_ptr<DirRepo> repo_;
};

// The folder tags grouped by linked folder name, each group under the prefix
// "Folders"; seven names or more make a single "Folders" group instead.
class ImportedDirectoryExtractor : public AppTagExtracting {
public:
    static constexpr std::size_t maxGroups = 6;
    using RepoFactory = std::function<std::shared_ptr<DirRepo>()>;

    // Without a factory the library's repository is opened (its error passes on).
    explicit ImportedDirectoryExtractor(RepoFactory makeRepo = {});
    std::vector<ExtractedTags> extract() override;

private:
    RepoFactory makeRepo_;
};

// One group "Sets" of the desktop's collections.
class FontBookExtractor : public AppTagExtracting {
public:
    explicit FontBookExtractor(std::shared_ptr<const SystemFontCollections> collections = nullptr);
    std::vector<ExtractedTags> extract() override;

private:
    std::shared_ptr<const SystemFontCollections> collections_;
};

} // namespace glyphora::exchange
