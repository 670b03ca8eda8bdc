#include "storage/migrations/DataMigrator.h"

#include "foundation/ErrorText.h"
#include "foundation/Logger.h"
#include "foundation/NilError.h"
#include "parsing/NeutralValue.h"
#include "storage/repos/ActivationRepo.h"
#include "storage/migrations/BookmarkMigrator.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/migrations/DirMigrator.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/migrations/FontDataMigration.h"
#include "storage/migrations/FontMigrator.h"
#include "storage/repos/FormatInfo.h"
#include "storage/migrations/LanguageMigrator.h"
#include "storage/ManagedBookmark.h"
#include "storage/repos/PrimaryFontRepo.h"
#include "storage/SanitizedTag.h"
#include "storage/migrations/TagMigrator.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>
#include <exception>

namespace glyphora {

namespace {

// The last build whose user tags could name their own parent.
constexpr std::int64_t lastBuildWithRecursiveTags = 1514;

std::int64_t storedVersion(const UserDefaults& defaults)
{
    const auto value = defaults.object(DataMigrator::versionKey);
    if (!value)
        return 0;
    return value->integerReading().value_or(0);
}

// The custom tag that older versions gave temporarily activated fonts, and
// the program's tag of that role now.
constexpr const char* oldTempActiveTag = "glyphora/temp-active";
constexpr const char* tempActiveTag = "glyphora/active/temporary";
// The program's tag of every active font.
constexpr const char* activeTag = "glyphora/active";

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty())
            text += ", ";
        text += line;
    }
    return text;
}

} // namespace

DataMigrator::DataMigrator(std::shared_ptr<UserDefaults> defaults, std::int64_t previousAppVersion, Outside outside,
                           std::optional<DatabaseConfiguration> config)
    : defaults_(std::move(defaults)), previousAppVersion_(previousAppVersion), outside_(std::move(outside)),
      config_(std::move(config))
{
    currentVersion_ = readVersion();
    steps_ = makeSteps();
}

std::int64_t DataMigrator::readVersion()
{
    std::shared_ptr<Database> db;
    try {
        db = Database::open(configuration());
        if (auto stored = db->storedNumber(libraryVersionName))
            return *stored;
    } catch (const std::exception& error) {
        // needsMigration() and the run find the library unreadable in their turn.
        Logger::error({"Could not read the library's data version", error.what()});
        return storedVersion(*defaults_);
    }
    const std::int64_t fromPreferences = storedVersion(*defaults_);
    if (defaults_->object(versionKey)) {
        try {
            db->write([&] { db->storeNumber(libraryVersionName, fromPreferences); });
            Logger::info({"Moved the data version into the library", fromPreferences});
        } catch (const std::exception& error) {
            Logger::error({"Could not store the data version in the library", error.what()});
        }
    }
    return fromPreferences;
}

DatabaseConfiguration DataMigrator::configuration() const
{
    return config_ ? *config_ : DatabaseConfiguration::defaultConfiguration();
}

bool DataMigrator::needsMigration()
{
    if (currentVersion_ < currentDataVersion)
        return true;
    try {
        BookmarkRepo repo(std::make_shared<BookmarkRelationManager>(), configuration());
        return repo.importedFilesNeedingMigration(currentDataVersion)->count() > 0;
    } catch (...) {
        return false;
    }
}

std::int64_t DataMigrator::estimatedWork()
{
    // Opening it here makes a database that cannot be opened fail the estimate.
    auto db = Database::open(configuration());
    BookmarkRepo repo(std::make_shared<BookmarkRelationManager>(), configuration());
    std::int64_t work = currentVersion_ <= 1 ? 2 * repo.count() : 0;
    work += static_cast<std::int64_t>(repo.importedFilesNeedingMigration(currentDataVersion)->count());
    return work;
}

bool DataMigrator::isDue(const Step& step) const
{
    if (currentVersion_ > step.bound)
        return false;
    if (step.order == 1)
        return previousAppVersion_ <= lastBuildWithRecursiveTags;
    return true;
}

bool DataMigrator::migrate(ProgressUpdatable& progression)
{
    for (const auto& step : steps_) {
        if (!isDue(step))
            continue;
        if (stopping_.load(std::memory_order_relaxed)) {
            Logger::info({"The data migration stops before step " + std::to_string(step.order) +
                          "; the next start runs the rest"});
            return false;
        }
        if (!step.logText.empty())
            Logger::info({step.logText});
        step.run(progression);
    }
    Logger::info({"Migrated data " + std::to_string(currentVersion_) + " => " + std::to_string(currentDataVersion)});
    // A library last opened by a newer version keeps its version.
    auto db = Database::open(configuration());
    db->write([&] {
        const std::int64_t stored = db->storedNumber(libraryVersionName).value_or(0);
        db->storeNumber(libraryVersionName, std::max(stored, currentDataVersion));
    });
    return true;
}

void DataMigrator::replaceStep(int order, std::function<void(ProgressUpdatable&)> run)
{
    for (auto& step : steps_)
        if (step.order == order)
            step.run = std::move(run);
}

std::vector<DataMigrator::Step> DataMigrator::makeSteps()
{
    std::vector<Step> steps;
    auto add = [&](int order, std::int64_t bound, std::string logText, std::function<void(ProgressUpdatable&)> run) {
        steps.push_back({order, bound, std::move(logText), std::move(run)});
    };
    add(1, 0, {}, [this](ProgressUpdatable&) { TagMigrator(configuration()).fixRecursiveTags(); });
    add(2, 1, "Migrating Directories", [this](ProgressUpdatable&) {
        if (outside_.migrateDirectories)
            outside_.migrateDirectories();
        else
            Logger::info({"Skipped Directories", "no bookmark migration"});
    });
    add(3, 1, "Migrating Scripting Directory", [this](ProgressUpdatable&) { migrateScriptingDirectory(); });
    add(4, 1, "Migrating Google Remote", [this](ProgressUpdatable&) {
        if (outside_.migrateGoogleRemote)
            outside_.migrateGoogleRemote();
        else
            Logger::info({"Skipped Google Remote", "no remote locations"});
    });
    add(5, 1, "Migrating Adobe Fonts", [this](ProgressUpdatable&) { migrateAdobeLocation(); });
    add(6, 1, "Migrating Temp activated", [this](ProgressUpdatable&) { migrateTempActiveTag(); });
    add(7, 1, "Migrating Missing", [this](ProgressUpdatable&) { FontMigrator(configuration()).removeEmptyMissing(); });
    add(8, 1, "Migrating Bookmarks", [this](ProgressUpdatable& progression) {
        if (outside_.migrateBookmarks)
            outside_.migrateBookmarks(progression);
        else
            Logger::info({"Skipped Bookmarks", "no bookmark migration"});
    });
    // Names beginning with "#" or "!" are the program's own.
    add(9, 5, "Migrating Invalid tags",
        [this](ProgressUpdatable&) { TagMigrator(configuration()).fixReservedTagNames(); });
    add(10, 8, "Migrating negative descenders",
        [this](ProgressUpdatable&) { FontMigrator(configuration()).fixNegativeDescenders(); });
    add(11, 10, "Migrating duplicate attached tags",
        [this](ProgressUpdatable&) { TagMigrator(configuration()).fixDuplicateAttachedTags(); });
    add(12, 11, "Migrating dir tags", [this](ProgressUpdatable&) { DirMigrator(configuration()).migrate(); });
    add(13, 13, "Migrating layout presets", [this](ProgressUpdatable&) {
        if (!outside_.migrateLayoutPresets) {
            Logger::info({"Skipped layout presets", "no text layouts"});
            return;
        }
        // The layouts are the user's preferences, not the library: a failure
        // is logged and the library's migration goes on.
        try {
            outside_.migrateLayoutPresets();
        } catch (...) {
            Logger::error({"Could not migrate layout presets", describeError(std::current_exception())});
        }
    });
    add(14, 14, "Migrating languages", [this](ProgressUpdatable&) { LanguageMigrator(configuration()).migrate(); });
    add(15, 15, "Migrating activation dates", [this](ProgressUpdatable&) {
        auto db = Database::open(configuration());
        // Without the activation tags no font has been recorded active yet.
        TagRepo tags(db);
        if (!tags.tag(activeTag) || !tags.tag(tempActiveTag)) {
            Logger::debug({"No activation tags to date"});
            return;
        }
        std::weak_ptr<Database> weak = db;
        ActivationRepo repo(db, activeTag, tempActiveTag, [this, weak](const ManagedFont& font) {
            auto database = weak.lock();
            if (!outside_.isProtected || !database)
                return true;
            auto bookmark = database->object<ManagedBookmark>(font.bookmark);
            return !bookmark || !outside_.isProtected(bookmark->path);
        });
        // A date already stored is the font's own (recorded when it was
        // activated, or by an earlier run of this step): only the fonts
        // without one get the approximate moment.
        repo.fillMissingActivationDates();
    });
    add(16, 17, "Migrating bookmark isContainer",
        [this](ProgressUpdatable&) { BookmarkMigrator(configuration()).resetContainers(); });
    add(17, always, {}, [this](ProgressUpdatable& progression) {
        FontDataMigration(configuration()).migrate(currentDataVersion, &progression);
    });
    add(18, 12, "Migrating Font Neutral Values", [this](ProgressUpdatable&) {
        auto db = Database::open(configuration());
        FeatureStorage featureStorage{FeatureRepo(db)};
        // From 10 on only the families' primary faces were ranked differently.
        PrimaryFontRepo(db).recomputeNeutral(currentVersion_ > 9, [&](const ManagedFont& font) {
            return fontNeutralValue(font, featureStorage);
        });
    });
    add(19, 18, {}, [this](ProgressUpdatable&) {
        const auto removed = BookmarkMigrator(configuration()).removeSystemFonts(currentDataVersion);
        Logger::info({"Removed unmigrated system fonts", joined(removed)});
    });
    return steps;
}

void DataMigrator::migrateScriptingDirectory()
{
    BookmarkRepo repo(std::make_shared<BookmarkRelationManager>(), configuration());
    if (!outside_.scriptsFolder) {
        Logger::warning({"Could not get scripting dir for migration", std::to_string(currentVersion_)});
        // A library without bookmarks has no scripts folder to lose.
        if (repo.count() == 0)
            return;
        throw NilError("DataMigrator", 0, 0, "migrateScriptingDirectory()");
    }
    const auto bookmark = repo.bookmark(*outside_.scriptsFolder);
    if (!bookmark) {
        Logger::debug({"Scripting directory not available"});
        return;
    }
    BookmarkMigrator(configuration())
        .update(*bookmark, bookmark->path, bookmark->data, StorableBookmarkType::scriptingDirectory,
                BookmarkScope::secureWritable);
}

void DataMigrator::migrateAdobeLocation()
{
    TagRepo repo(Database::open(configuration()));
    // A linked folder's tag of an older version was named by the folder's path.
    std::optional<ManagedTag> tag;
    if (outside_.adobeFontsFolder) {
        std::string path = outside_.adobeFontsFolder->lexically_normal().string();
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        tag = repo.tag(path);
    }
    if (!tag) {
        Logger::debug({"Adobe location not imported"});
        return;
    }
    repo.rename(*tag, SanitizedTag("//Adobe", false));
}

void DataMigrator::migrateGoogleRemoteTag(const std::filesystem::path& folder)
{
    auto db = Database::open();
    TagRepo tags(db);
    DirRepo dirs(db);
    const std::optional<ManagedDirectory> directory = dirs.directory(folder);
    if (!directory) {
        const std::optional<ManagedTag> old = tags.tag("/Google");
        Logger::debug({"Google remote location not imported", old ? std::optional(old->name) : std::nullopt});
        return;
    }
    const std::optional<ManagedTag> tag = db->object(directory->tag);
    if (!tag) {
        Logger::error({"Could not get tag from Google dir"});
        return;
    }
    tags.rename(*tag, SanitizedTag("//Google", false));
}

void DataMigrator::migrateTempActiveTag()
{
    auto db = Database::open(configuration());
    TagRepo repo(db);
    const auto old = repo.tag(oldTempActiveTag);
    if (!old) {
        Logger::debug({"Old temp active tag not available"});
        return;
    }
    if (repo.tag(tempActiveTag)) {
        Logger::debug({"Temp active tag already existing"});
        repo.remove(std::vector{TagRepo::RemovableTag::named(old->name)});
        return;
    }
    // The tag becomes the program's before it takes the new name, so that a
    // failed rename leaves it to the next run rather than a user's tag
    // holding the program's name.
    db->write([&] { db->modify<ManagedTag>(old->key, [](ManagedTag& tag) { tag.isOwnedByUser = false; }); });
    repo.rename(*old, SanitizedTag(tempActiveTag, false));
}

double DataMigrator::fontNeutralValue(const ManagedFont& font, FeatureStorage& featureStorage)
{
    const FormatInfo info(font, featureStorage);
    return NeutralValue::value(font.weight, font.slant, font.width, info.formatFacts());
}

} // namespace glyphora
