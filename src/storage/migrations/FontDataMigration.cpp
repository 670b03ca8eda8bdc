#include "storage/migrations/FontDataMigration.h"

#include "foundation/Logger.h"
#include "base/dispatch/ConcurrentPerform.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/migrations/FontMigrator.h"
#include "storage/repos/LanguageRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"
#include "storage/migrations/PartialFontUpdater.h"
#include "storage/repos/VariationRepo.h"

#include <algorithm>

namespace glyphora {

FontDataMigration::FontDataMigration(std::optional<DatabaseConfiguration> config) : config_(std::move(config)) {}

FontDataRereader::Updaters FontDataMigration::applicable(const FontDataRereader::Updaters& all, std::int64_t migration)
{
    FontDataRereader::Updaters updaters;
    // Each step filled what the data version after the bound introduced.
    updaters.v2 = migration <= 1 ? all.v2 : nullptr;
    updaters.v4 = migration <= 3 ? all.v4 : nullptr;
    updaters.v7 = migration <= 6 ? all.v7 : nullptr;
    updaters.v8 = migration <= 7 ? all.v8 : nullptr;
    updaters.v10 = migration <= 9 ? all.v10 : nullptr;
    updaters.v17 = migration < 17 ? all.v17 : nullptr;
    return updaters;
}

std::vector<std::vector<std::string>> FontDataMigration::pieces(const std::vector<std::string>& ids, std::size_t size)
{
    std::vector<std::vector<std::string>> result;
    for (std::size_t start = 0; start < ids.size(); start += size)
        result.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(start),
                            ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), start + size)));
    return result;
}

FontDataMigration::Result FontDataMigration::migrate(std::int64_t level, ProgressUpdatable* progression)
{
    const auto db = config_ ? Database::open(*config_) : Database::open();
    BookmarkRepo bookmarks(std::make_shared<BookmarkRelationManager>(), db->configuration());
    std::vector<std::string> ids;
    for (const auto& bookmark : bookmarks.importedFilesNeedingMigration(level)->objects())
        ids.push_back(bookmark.id);
    Result result;
    result.found = ids.size();
    if (ids.empty())
        return result;
    Logger::info({"Migrating Font Data", std::to_string(ids.size())});

    FontMigrator migrator(db->configuration());
    PartialFontUpdaterV2 v2(std::make_shared<FeatureRepo>(db));
    PartialFontUpdaterV4 v4(db->configuration());
    PartialFontUpdaterV7 v7(std::make_shared<LanguageRepo>(db));
    PartialFontUpdaterV8 v8(std::make_shared<VariationRepo>(db), "variableDisplay");
    PartialFontUpdaterV10 v10(db->configuration());
    PartialFontUpdaterV17 v17;
    const FontDataRereader::Updaters all{&v2, &v4, &v7, &v8, &v10, &v17};

    for (const auto& batch : pieces(ids, batchSize)) {
        // The stored records are read here, on the store's thread; the slices
        // only read font files.
        struct Work {
            ManagedBookmark bookmark;
            std::vector<ManagedFont> fonts;
        };
        const auto slices = pieces(batch, sliceSize);
        std::vector<std::vector<Work>> work(slices.size());
        for (std::size_t s = 0; s < slices.size(); ++s)
            for (auto& bookmark : bookmarks.bookmarks(slices[s])) {
                auto fonts = db->backLinks(ManagedBookmark::fonts, bookmark.key);
                work[s].push_back({std::move(bookmark), std::move(fonts)});
            }

        std::vector<std::vector<FontMigrator::BookmarkUpdate>> records(slices.size());
        const auto readSlice = [&](std::size_t s) {
            for (const auto& item : work[s]) {
                const FontDataRereader reader(applicable(all, item.bookmark.migration));
                if (auto record = reader.entry(item.bookmark, item.fonts))
                    records[s].push_back(std::move(*record));
            }
            if (progression)
                progression->increment(static_cast<std::int64_t>(slices[s].size()));
        };
        if (slices.size() == 1)
            readSlice(0);
        else
            concurrentPerform(slices.size(), readSlice);

        std::vector<FontMigrator::BookmarkUpdate> joined;
        for (auto& slice : records)
            for (auto& record : slice)
                joined.push_back(std::move(record));
        Logger::debug({"Font Data processed, storing...", std::to_string(joined.size())});
        migrator.update(joined, level);
    }

    result.stillBelow = bookmarks.importedFilesNeedingMigration(level)->objects().size();
    Logger::info({"Migrated data", std::to_string(level), std::to_string(result.found), std::to_string(result.stillBelow)});
    return result;
}

} // namespace glyphora
