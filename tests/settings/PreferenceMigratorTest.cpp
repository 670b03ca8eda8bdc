#include "settings/PreferenceMigrator.h"

#include "library/TagStorage.h"
#include "base/defaults/DefaultsJson.h"
#include "base/defaults/UserDefaults.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/SanitizedTag.h"
#include "storage/repos/TagRepo.h"
#include "ui/theme/ThemeManager.h"
#include "lists/TableColumnStorage.h"

#include "LogFileCapture.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace glyphora;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// An older preferences file, written as the program stores it.
fs::path preferencesFile(const json& stored)
{
    const fs::path file = glyphora::testing::makeTempDir("prefs") / "preferences.json";
    glyphora::testing::writeFile(file, stored.dump());
    return file;
}

// What the file holds after the run, read back from disk.
json storedAfter(const fs::path& file)
{
    json result = json::object();
    UserDefaults reread(file);
    for (const auto& [key, value] : reread.persistentDomain())
        result[key] = defaultsjson::encode(value);
    return result;
}

json colorData(double r, double g, double b, double a)
{
    const auto data = ThemeManager::encodeColor({r, g, b, a});
    return defaultsjson::encode(DefaultsValue(data));
}

} // namespace

// Every case: a preferences file of an older version, and what it holds
// after the migration; keys not listed under `expected` must be absent
// unless listed under `kept`, which must hold their old value.
TEST(PreferenceMigratorTest, OlderPreferenceFilesBecomeTheCurrentKeys)
{
    struct Case {
        const char* name;
        json stored;
        json expected;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"first launch", json::object(),
         {{"displayOptions", 256},
          {"launchCount", 0},
          {"searchOptions", {"name", "notes"}},
          {"migration", 14}},
         {"Migrated prefs 0 => 14"}},
        {"version 14 is left alone", {{"migration", 14}, {"displayOptions", 35}, {"sortByImport", true}},
         {{"migration", 14}, {"displayOptions", 35}, {"sortByImport", true}},
         {"Skipped prefs migration, 14, 14"}},
        {"a newer version is left alone", {{"migration", 15}, {"searchOptions", {"name"}}},
         {{"migration", 15}, {"searchOptions", {"name"}}},
         {"Skipped prefs migration, 15, 14"}},
        {"version 13 runs only the search options",
         {{"migration", 13}, {"searchOptions", {"name"}}, {"displayOptions", 35}, {"sortByImport", true},
          {"favoriteTags", {"Work"}}},
         {{"migration", 14}, {"searchOptions", {"name", "notes"}}, {"displayOptions", 35}, {"sortByImport", true},
          {"favoriteTags", {"Work"}}},
         {"Already migrated default directory options", "Already renamed devmate", "Already migrated pinned tags",
          "Migrated prefs 13 => 14"}},
        {"display options at version 1",
         {{"migration", 1}, {"displayOptions", 0x23}, {"restoreThemeOnLaunch", true}},
         {{"migration", 14},
          {"displayTheme", "night"},
          {"collapseFamilies", true},
          {"hideMissingGlyphs", true},
          {"displayOptions", 0},
          {"launchCount", 0},
          {"searchOptions", {"name", "notes"}},
          {"cellActionPrimary", 1}},
         {"Migrated prefs 1 => 14"}},
        {"a preferred detail tab from the last one",
         {{"migration", 6}, {"rememberLastDetailContentView", false}, {"lastDetailContentView", 3},
          {"clickToCollect", true}},
         {{"migration", 14},
          {"lastDetailContentView", 3},
          {"preferredDetailContentView", 5},
          {"clickToCollect", true},
          {"searchOptions", {"name", "notes"}}},
         {}},
        {"remember as another kind counts as remembering",
         {{"migration", 6}, {"rememberLastDetailContentView", "no"}, {"clickToCollect", true}},
         {{"migration", 14}, {"clickToCollect", true}, {"searchOptions", {"name", "notes"}}},
         {}},
        {"an upgrade from 5 without click to collect",
         {{"migration", 5}, {"collectionPriority", 2}},
         {{"migration", 14}, {"cellActionPrimary", 1}, {"searchOptions", {"name", "notes"}}},
         {}},
        {"sorting by import", {{"migration", 9}, {"sortByImport", true}, {"searchOptions", {"family"}}},
         {{"migration", 14}, {"ordering", "imported"}, {"searchOptions", {"family"}}},
         {}},
        {"legacy user keys, a count of another kind reads as none",
         {{"migration", 2}, {"DevMateLaunchCount", "12"}, {"DM_SID", "ABC"}, {"DMUserEnteredEmail", 4},
          {"clickToCollect", true}, {"displayOptions", 0x31c}},
         {{"migration", 14},
          {"launchCount", 0},
          {"userId", "ABC"},
          {"DMUserEnteredEmail", 4},
          {"clickToCollect", true},
          {"displayOptions", 0x31c},
          {"searchOptions", {"name", "notes"}}},
         {}},
        {"a version of another kind reads as 0", {{"migration", "14"}},
         {{"migration", 14}, {"displayOptions", 256}, {"launchCount", 0}, {"searchOptions", {"name", "notes"}}},
         {"Migrated prefs 0 => 14"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = preferencesFile(c.stored);
        glyphora::testing::LogCapture log;
        PreferenceMigrator migrator(std::make_shared<UserDefaults>(file));
        migrator.migrate();
        const json version = c.stored.value("migration", json(0));
        EXPECT_EQ(migrator.currentVersion(), std::max<std::int64_t>(14, version.is_number() ? version.get<int>() : 0));
        EXPECT_EQ(storedAfter(file), c.expected);
        for (const auto& line : c.logged)
            EXPECT_EQ(log.count(line), 1u) << line;
    }
}

TEST(PreferenceMigratorTest, FolderBooleansBecomeDirectoryOptions)
{
    struct Case {
        json stored;
        std::int64_t options;
    };
    const Case cases[] = {
        {{{"sourceRecursive", false}, {"sourceSkipHidden", false}, {"sourceSkipPackages", false}}, 7},
        {json::object(), 7},
        {{{"sourceRecursive", true}, {"sourceSkipHidden", true}, {"sourceSkipPackages", true}}, 7},
        {{{"sourceRecursive", true}, {"sourceSkipHidden", true}}, 3},
        {{{"sourceSkipPackages", true}, {"sourceSkipDuplicates", true}, {"sourceBookmark", "x"}}, 4},
        {{{"sourceRecursive", "yes"}, {"sourceSkipHidden", true}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        const fs::path file = preferencesFile(c.stored);
        PreferenceMigrator migrator(std::make_shared<UserDefaults>(file));
        migrator.migrateDefaultDirectoryOptions();
        EXPECT_EQ(storedAfter(file), (json{{"sourceDirectoryOptions", c.options}}));
    }
}

TEST(PreferenceMigratorTest, ThemeBitsMoveToTheirOwnKeysBeforeTheOptionsAreMasked)
{
    const fs::path file = preferencesFile({{"migration", 1}, {"displayOptions", 0x23}});
    PreferenceMigrator migrator(std::make_shared<UserDefaults>(file));
    migrator.renameTheme();
    EXPECT_EQ(storedAfter(file), (json{{"migration", 1},
                                       {"displayOptions", 0x20},
                                       {"displayTheme", "night"},
                                       {"collapseFamilies", true},
                                       {"hideMissingGlyphs", true}}));
    migrator.removeDisplayOptions();
    EXPECT_EQ(storedAfter(file)["displayOptions"], 0);
}

TEST(PreferenceMigratorTest, TheOldGreyForegroundIsRemovedAndTheThemeAppliedAgain)
{
    struct Case {
        json foreground;
        bool removed;
    };
    const Case cases[] = {
        {colorData(0.4, 0.4, 0.4, 1), true},
        {colorData(0.68, 0.68, 0.6796, 1), true},
        {colorData(0.5, 0.5, 0.5, 1), false},
        {colorData(0.4, 0.4, 0.4, 0.5), false},
        {json("not a colour"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.foreground.dump());
        const json background = colorData(1, 1, 0.9, 1);
        const fs::path file = preferencesFile(
            {{"migration", 10}, {"displayForeground", c.foreground}, {"displayBackground", background}});
        int applied = 0;
        PreferenceMigrator migrator(std::make_shared<UserDefaults>(file), {}, [&] { ++applied; });
        migrator.resetPreviewColor();
        const json after = storedAfter(file);
        EXPECT_EQ(after.contains("displayForeground"), !c.removed);
        EXPECT_EQ(after["displayBackground"], background);
        EXPECT_EQ(applied, c.removed ? 1 : 0);
    }
}

TEST(PreferenceMigratorTest, HiddenListColumnsBecomeTheColumnLayout)
{
    const fs::path file = preferencesFile({{"migration", 11}, {"hiddenListStyleColumns", {"designer"}}});
    auto defaults = std::make_shared<UserDefaults>(file);
    PreferenceMigrator migrator(defaults);
    migrator.migrateListStyleColumns();
    EXPECT_FALSE(defaults->object("hiddenListStyleColumns"));
    Preferences prefs(defaults);
    TableColumnStorage columns(Preferences::detailListStyleColumns(), prefs, {});
    const auto stored = columns.storedColumns();
    ASSERT_EQ(stored.size(), 17u);
    for (const auto& column : stored) {
        const bool expectHidden = column.column == FontTableColumn::designer || column.column == FontTableColumn::path ||
                                  column.column == FontTableColumn::family;
        EXPECT_EQ(column.hidden, expectHidden) << column.description();
    }

    // A list of another kind is only removed.
    const fs::path junk = preferencesFile({{"migration", 11}, {"hiddenListStyleColumns", {"designer", 3}}});
    PreferenceMigrator(std::make_shared<UserDefaults>(junk)).migrateListStyleColumns();
    EXPECT_EQ(storedAfter(junk), (json{{"migration", 11}}));
}

class PinnedTagsMigrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = Database::open();
        TagRepo(db).create({SanitizedTag("PinWork", true), SanitizedTag("PinDone", true), SanitizedTag("PinIdle", true)});
        setPinned("PinDone", true);
        setPinned("PinWork", false);
    }
    void setPinned(const std::string& name, bool pinned)
    {
        TagRepo repo(db);
        if (repo.tag(name)->isPinned != pinned)
            repo.togglePinned(*repo.tag(name));
    }
    bool pinned(const std::string& name)
    {
        db->refresh();
        return TagRepo(db).tag(name)->isPinned;
    }
    std::shared_ptr<Database> db;
};

TEST_F(PinnedTagsMigrationTest, FavoriteTagsArePinnedOnceAndTheKeyRemoved)
{
    const fs::path file = preferencesFile(
        {{"migration", 12}, {"favoriteTags", {"PinWork", "#", "PinWork", "PinGone", "   ", "PinDone"}}});
    glyphora::testing::LogCapture log;
    PreferenceMigrator migrator(std::make_shared<UserDefaults>(file));
    migrator.migratePinnedTags();
    EXPECT_TRUE(pinned("PinWork"));
    EXPECT_TRUE(pinned("PinDone")); // pinned already: stays pinned
    EXPECT_FALSE(pinned("PinIdle"));
    EXPECT_EQ(log.count("Could not find tag to pin"), 1u);
    EXPECT_NE(log.count("PinGone"), 0u);
    EXPECT_FALSE(storedAfter(file).contains("favoriteTags"));
}

TEST_F(PinnedTagsMigrationTest, AListWithNoTagOrOfAnotherKindStays)
{
    for (const json& favorites : {json::array({"#", "  "}), json::array({"PinIdle", 3}), json("PinIdle")}) {
        SCOPED_TRACE(favorites.dump());
        const fs::path file = preferencesFile({{"migration", 12}, {"favoriteTags", favorites}});
        PreferenceMigrator migrator(std::make_shared<UserDefaults>(file));
        migrator.migratePinnedTags();
        EXPECT_EQ(storedAfter(file)["favoriteTags"], favorites);
        EXPECT_FALSE(pinned("PinIdle"));
    }
}

TEST_F(PinnedTagsMigrationTest, AStoreThatCannotBeOpenedLeavesTheKey)
{
    const fs::path file = preferencesFile({{"migration", 12}, {"favoriteTags", {"PinIdle"}}});
    glyphora::testing::LogCapture log;
    PreferenceMigrator migrator(std::make_shared<UserDefaults>(file),
                                []() -> std::shared_ptr<TagStorage> { throw std::runtime_error("locked"); });
    migrator.migratePinnedTags();
    EXPECT_EQ(log.count("Could not migrate pinned tags"), 1u);
    EXPECT_TRUE(storedAfter(file).contains("favoriteTags"));
    EXPECT_FALSE(pinned("PinIdle"));
}
