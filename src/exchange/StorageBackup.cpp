#include "exchange/StorageBackup.h"

#include "foundation/Logger.h"
#include "library/ImportedDirectoryFinder.h"
#include "library/TagStorage.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/repos/TagRepo.h"

#include <chrono>
#include <exception>

namespace glyphora::exchange {

namespace {

template <typename T>
std::vector<T> orEmpty(const char* what, const std::function<std::vector<T>()>& read)
{
    try {
        return read();
    } catch (const std::exception& error) {
        Logger::warning({"Could not export", what, error.what()});
        return {};
    }
}

} // namespace

StorageBackup::StorageBackup(std::vector<Tag> tags, std::shared_ptr<BackupFamilyExports> families)
    : tags_(std::move(tags)), families_(std::move(families))
{
}

TagBackup StorageBackup::backup()
{
    auto dirRepo = std::make_shared<DirRepo>();
    TagStorage storage(std::make_shared<TagRepo>(), dirRepo);

    TagBackup document;
    document.version = TagBackup::currentVersion;
    document.tags = storage.tagDescriptors(tags_);
    if (!tags_.empty()) {
        document.families.emplace();
        document.mainFonts.emplace();
        document.locations.emplace();
        document.fontData.emplace();
        document.date = std::chrono::system_clock::now();
        return document;
    }

    document.families = orEmpty<FamilyDescriptor>("families", [&] { return families_->exportCustomFamilies(); });
    document.mainFonts = orEmpty<FontDescriptor>("main fonts", [&] { return families_->exportExplicitPrimaryFonts(); });

    ImportedDirectoryFinder finder(dirRepo);
    std::vector<std::string> locations;
    for (const auto& url : finder.allDirectoryURLs())
        locations.push_back(url.string());
    document.locations = std::move(locations);

    FontRepo fonts;
    document.fontData = fonts.userData();
    using Kind = FontDescriptor::DigestVersion;
    document.meta.digests = TagBackup::Meta::digestNumbers(fonts.hasFontsWithoutDigest2() ? std::vector<Kind>{Kind::v1, Kind::v2}
                                                                                         : std::vector<Kind>{Kind::v2});
    document.date = std::chrono::system_clock::now();
    return document;
}

} // namespace glyphora::exchange
