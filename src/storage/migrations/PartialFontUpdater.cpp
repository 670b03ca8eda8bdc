#include "storage/migrations/PartialFontUpdater.h"

#include "foundation/Logger.h"
#include "foundation/LoggableText.h"
#include "storage/Database.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/LanguageRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/repos/TagRepo.h"
#include "storage/repos/VariationRepo.h"

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

StorePredicate isNil(const char* keyPath) { return StorePredicate::compare(keyPath, Op::equal, std::monostate{}); }

StorePredicate countIsZero(const char* keyPath)
{
    return StorePredicate::compare(keyPath, Op::equal, std::int64_t{0});
}

} // namespace

MigratableFonts::MigratableFonts(Database& db, const StorePredicate& fonts)
{
    std::vector<ObjectKey> bookmarks;
    std::unordered_set<ObjectKey> seen;
    for (const auto& font : db.objects<ManagedFont>({fonts}))
        if (font.bookmark && seen.insert(*font.bookmark).second)
            bookmarks.push_back(*font.bookmark);
    for (const auto& bookmark : db.objects<ManagedBookmark>(bookmarks))
        migratables_.insert(bookmark.id);
}

// --- V2

PartialFontUpdaterV2::PartialFontUpdaterV2(std::shared_ptr<FeatureRepo> featureRepo)
    : MigratableFonts(*featureRepo->db(), StorePredicate::compare("xRatio", Op::equal, 0.0) &&
                                                 isNil("manufacturer") && isNil("designer")),
      featureRepo_(std::move(featureRepo))
{
}

FontApplier PartialFontUpdaterV2::applier(const Data& data) const
{
    return [data, featureRepo = featureRepo_](ManagedFont& font) {
        font.displayName = data.displayName;
        font.localizedDisplayName = data.localizedDisplayName;
        font.xRatio = data.xRatio;
        font.manufacturer = data.manufacturer;
        font.designer = data.designer;

        Database& db = *featureRepo->db();
        if (db.listKeys(ManagedFont::features, font.key).empty())
            db.appendToList(ManagedFont::features, font.key, keysOf(featureRepo->features(data.features)));

        if (!data.localizedFamilyName)
            return;
        auto family = db.object(font.family);
        if (family && family->narrowLocalizedName(*data.localizedFamilyName))
            db.update(*family);
    };
}

// --- V4

PartialFontUpdaterV4::PartialFontUpdaterV4(const std::optional<DatabaseConfiguration>& config)
    : MigratableFonts(*TagRepo::openDatabase(config), isNil("version"))
{
}

FontApplier PartialFontUpdaterV4::applier(const Data& data) const
{
    return [data](ManagedFont& font) { font.version = data.version; };
}

// --- V7

PartialFontUpdaterV7::PartialFontUpdaterV7(std::shared_ptr<LanguageRepo> languageRepo)
    : MigratableFonts(*languageRepo->db(), StorePredicate::compare("familyName", Op::equal, std::string())),
      languageRepo_(std::move(languageRepo))
{
}

FontApplier PartialFontUpdaterV7::applier(const Data& data) const
{
    return [data, languageRepo = languageRepo_](ManagedFont& font) {
        Database& db = *languageRepo->db();
        if (auto family = db.object(font.family))
            font.familyName = family->name;
        else
            Logger::error({"Could not find family for font", loggableText(font.name)}, "Storage/FontMigrator", "applier(data:)",
                          __LINE__);
        if (db.listKeys(ManagedFont::languages, font.key).empty())
            db.appendToList(ManagedFont::languages, font.key, keysOf(languageRepo->languages(data.languages)));
    };
}

// --- V8

PartialFontUpdaterV8::PartialFontUpdaterV8(std::shared_ptr<VariationRepo> variationRepo,
                                           const std::string& featureName)
    : MigratableFonts(*variationRepo->db(),
                      countIsZero("variationAxes.@count") &&
                          (StorePredicate::any("features.name", Op::equal, featureName) ||
                           countIsZero("features.@count"))),
      variationRepo_(std::move(variationRepo))
{
}

FontApplier PartialFontUpdaterV8::applier(const Data& data) const
{
    return [data, variationRepo = variationRepo_](ManagedFont& font) {
        Database& db = *variationRepo->db();
        if (data.variationAxes.empty() || !db.listKeys(ManagedFont::variationAxes, font.key).empty())
            return;
        db.appendToList(ManagedFont::variationAxes, font.key, keysOf(variationRepo->axes(data.variationAxes)));
    };
}

// --- V10

PartialFontUpdaterV10::PartialFontUpdaterV10(const std::optional<DatabaseConfiguration>& config)
    : MigratableFonts(*TagRepo::openDatabase(config), isNil("subFamilyName"))
{
}

FontApplier PartialFontUpdaterV10::applier(const Data& data) const
{
    return [data](ManagedFont& font) {
        font.subFamilyName = data.subFamilyName;
        font.localizedSubFamilyName = data.localizedSubFamilyName;
    };
}

// --- V17

FontApplier PartialFontUpdaterV17::applier(const Data& data) const
{
    return [data](ManagedFont& font) { font.digest2 = data.digest; };
}

} // namespace glyphora
