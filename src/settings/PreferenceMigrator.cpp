#include "settings/PreferenceMigrator.h"

#include "foundation/DirectoryOptions.h"
#include "foundation/LogWrapper.h"
#include "foundation/SRGBColor.h"
#include "foundation/Support.h"
#include "library/Tag.h"
#include "library/TagStorage.h"
#include "base/defaults/UserDefaults.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/TagRepo.h"
#include "ui/theme/ThemeManager.h"
#include "lists/TableColumnStorage.h"

#include <algorithm>
#include <exception>

namespace glyphora {

namespace {

std::shared_ptr<TagStorage> openLibraryTags()
{
    auto db = Database::open();
    return std::make_shared<TagStorage>(std::make_shared<TagRepo>(db), std::make_shared<DirRepo>(db));
}

} // namespace

PreferenceMigrator::PreferenceMigrator(std::shared_ptr<UserDefaults> defaults, TagStorageFactory makeTagStorage,
                                       std::function<void()> applyTheme)
    : defaults_(std::move(defaults)),
      prefs_(defaults_),
      makeTagStorage_(makeTagStorage ? std::move(makeTagStorage) : TagStorageFactory(openLibraryTags)),
      applyTheme_(std::move(applyTheme))
{
    currentVersion_ = rawInteger(versionKey).value_or(0);
}

std::optional<bool> PreferenceMigrator::rawBool(const std::string& key) const
{
    const auto value = defaults_->object(key);
    if (!value || !value->boolean())
        return std::nullopt;
    return *value->boolean();
}

std::optional<std::int64_t> PreferenceMigrator::rawInteger(const std::string& key) const
{
    const auto value = defaults_->object(key);
    if (!value || !value->integer())
        return std::nullopt;
    return *value->integer();
}

std::optional<std::string> PreferenceMigrator::rawString(const std::string& key) const
{
    const auto value = defaults_->object(key);
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

std::optional<std::vector<std::string>> PreferenceMigrator::rawStrings(const std::string& key) const
{
    const auto value = defaults_->object(key);
    if (!value || !value->array())
        return std::nullopt;
    return value->stringArrayReading();
}

bool PreferenceMigrator::due(std::int64_t version, const char* skipped) const
{
    if (currentVersion_ < version)
        return true;
    Support::logger().debug({skipped});
    return false;
}

void PreferenceMigrator::migrate()
{
    if (currentVersion_ >= latestVersion) {
        Support::logger().debug({"Skipped prefs migration", currentVersion_, latestVersion});
        return;
    }
    migrateDefaultDirectoryOptions();
    migrateDirectoryKeys();
    renameTheme();
    renameLegacyUserKeys();
    removeDisplayOptions();
    migrateThemeOnLaunch();
    setPreferredDetail();
    setPrimaryCellAction();
    setGridSorting();
    resetPreviewColor();
    migrateListStyleColumns();
    migratePinnedTags();
    migrateSearchOptions();

    defaults_->set(versionKey, DefaultsValue(latestVersion));
    Support::logger().info(
        {"Migrated prefs " + std::to_string(currentVersion_) + " => " + std::to_string(latestVersion)});
    currentVersion_ = latestVersion;
}

void PreferenceMigrator::migrateDefaultDirectoryOptions()
{
    if (!due(1, "Already migrated default directory options"))
        return;
    std::int64_t options = 0;
    if (rawBool("sourceRecursive").value_or(false))
        options |= 1;
    if (rawBool("sourceSkipHidden").value_or(false))
        options |= 2;
    if (rawBool("sourceSkipPackages").value_or(false))
        options |= 4;
    if (options == 0)
        options = 7;
    defaults_->set("sourceDirectoryOptions", DefaultsValue(options));
    for (const char* key : {"sourceRecursive", "sourceSkipDuplicates", "sourceSkipHidden", "sourceSkipPackages",
                            "sourceBookmark"})
        defaults_->remove(key);
}

void PreferenceMigrator::migrateDirectoryKeys()
{
    if (!due(2, "Already migrated directory keys"))
        return;
    defaults_->remove("sourceDirectory");
    defaults_->remove("sourceDirectoryOptions");
}

void PreferenceMigrator::renameTheme()
{
    if (!due(2, "Already renamed theme"))
        return;
    const std::int64_t options = prefs_.integer(Preferences::displayOptions());
    if (options & 32)
        prefs_.set(std::string("night"), Preferences::displayTheme());
    if (options & 1)
        prefs_.set(true, Preferences::collapseFamilies());
    if (options & 2)
        prefs_.set(true, Preferences::hideMissingGlyphs());
    prefs_.set(options & 0x1fc, Preferences::displayOptions());
}

void PreferenceMigrator::renameLegacyUserKeys()
{
    if (!due(3, "Already renamed devmate"))
        return;
    prefs_.set(rawInteger("DevMateLaunchCount").value_or(0), Preferences::launchCount());
    defaults_->remove("DevMateLaunchCount");
    const std::pair<const char*, const Preferences::Key<std::optional<std::string>>*> renames[] = {
        {"DM_SID", &Preferences::userId()},
        {"DMUserEnteredEmail", &Preferences::userMail()},
        {"DMUserEnteredName", &Preferences::userName()},
    };
    for (const auto& [old, key] : renames) {
        if (auto value = rawString(old)) {
            prefs_.set(std::optional<std::string>(*value), *key);
            defaults_->remove(old);
        }
    }
}

void PreferenceMigrator::removeDisplayOptions()
{
    if (!due(5, "Already removed display options"))
        return;
    prefs_.set(prefs_.integer(Preferences::displayOptions()) & 0x31c, Preferences::displayOptions());
}

void PreferenceMigrator::migrateThemeOnLaunch()
{
    if (!due(6, "Already set theme"))
        return;
    if (!rawBool("restoreThemeOnLaunch").value_or(false))
        defaults_->remove(Preferences::displayTheme().name);
    defaults_->remove("restoreThemeOnLaunch");
}

void PreferenceMigrator::setPreferredDetail()
{
    if (!due(7, "Already set preferred detail"))
        return;
    const bool remember = rawBool("rememberLastDetailContentView").value_or(true);
    if (!remember)
        prefs_.set(prefs_.integer(Preferences::lastDetailContentView()) + 2,
                   Preferences::preferredDetailContentView());
    defaults_->remove("rememberLastDetailContentView");
}

void PreferenceMigrator::setPrimaryCellAction()
{
    if (!due(9, "Already set primary cell action"))
        return;
    if (!rawBool("clickToCollect").value_or(false) && currentVersion_ != 0)
        prefs_.set(std::int64_t{1}, Preferences::cellActionPrimary());
    defaults_->remove("collectionPriority");
}

void PreferenceMigrator::setGridSorting()
{
    if (!due(10, "Already set grid sorting"))
        return;
    if (rawBool("sortByImport").value_or(false))
        prefs_.set(std::string("imported"), Preferences::ordering());
    defaults_->remove("sortByImport");
}

void PreferenceMigrator::resetPreviewColor()
{
    if (!due(11, "Already reset preview color"))
        return;
    const auto decoded = [this](const Preferences::Key<std::optional<Preferences::Data>>& key) {
        const auto data = prefs_.optionalData(key);
        return data ? ThemeManager::decodeColor(*data) : std::nullopt;
    };
    const std::optional<SRGBColor> foreground = decoded(Preferences::displayForeground());
    // The two greys that older versions stored as the default text colour.
    const SRGBColor oldGreys[] = {{0.4, 0.4, 0.4, 1.0}, {0.68, 0.68, 0.6796, 1.0}};
    if (!foreground || std::find(std::begin(oldGreys), std::end(oldGreys), *foreground) == std::end(oldGreys))
        return;
    prefs_.set(std::nullopt, Preferences::displayForeground());
    const std::optional<SRGBColor> background = decoded(Preferences::displayBackground());
    prefs_.set(background ? std::optional<Preferences::Data>(ThemeManager::encodeColor(*background)) : std::nullopt,
               Preferences::displayBackground());
    if (applyTheme_)
        applyTheme_();
}

void PreferenceMigrator::migrateListStyleColumns()
{
    if (!due(12, "Already migrated list style columns"))
        return;
    if (auto hidden = rawStrings("hiddenListStyleColumns")) {
        hidden->push_back("path");
        hidden->push_back("family");
        TableColumnStorage columns(Preferences::detailListStyleColumns(), prefs_, {});
        columns.migrate(*hidden);
    }
    defaults_->remove("hiddenListStyleColumns");
}

void PreferenceMigrator::migratePinnedTags()
{
    if (!due(13, "Already migrated pinned tags"))
        return;
    const auto names = rawStrings("favoriteTags");
    if (!names)
        return;
    std::vector<Tag> tags;
    for (const auto& name : *names) {
        auto tag = Tag::fromName(name);
        if (tag && std::find(tags.begin(), tags.end(), *tag) == tags.end())
            tags.push_back(*tag);
    }
    if (tags.empty())
        return;
    try {
        auto storage = makeTagStorage_();
        for (const auto& tag : tags) {
            const auto stored = storage->getManagedTag(tag);
            if (!stored) {
                Support::logger().warning({"Could not find tag to pin", tag.id()});
                continue;
            }
            // Pins, never unpins: a tag pinned already stays pinned.
            if (!stored->isPinned)
                storage->repo()->togglePinned(*stored);
        }
    } catch (const std::exception& error) {
        Support::logger().error({"Could not migrate pinned tags", error.what()});
        return;
    }
    defaults_->remove("favoriteTags");
}

void PreferenceMigrator::migrateSearchOptions()
{
    auto options = prefs_.stringArray(Preferences::searchOptions());
    if (std::find(options.begin(), options.end(), "name") == options.end())
        return;
    if (std::find(options.begin(), options.end(), "notes") == options.end())
        options.push_back("notes");
    prefs_.set(options, Preferences::searchOptions());
}

} // namespace glyphora
