#pragma once
// Brings preferences written by older versions to the keys the program reads
// now, once, at launch, before the library opens. The stored preferences
// carry their version under "migration" (absent is 0); every step belongs to
// the version that introduced it and runs only when the stored version is
// below it. Every step sees the version stored when the run began; the run
// ends by storing 14.
//
// An older preferences file is outside input: an old key of the wrong kind
// reads as absent (false, 0, no list, no text) and the step goes on. Raw
// reads, writes and removals of old keys go to the domain; current keys are
// read and written through a preferences store over the same domain that has
// no subscribers. Nothing here fails the launch: failures are logged.

#include "foundation/Preferences.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class TagStorage;
class UserDefaults;

class PreferenceMigrator {
public:
    static constexpr std::int64_t latestVersion = 14;
    static constexpr const char* versionKey = "migration";

    using TagStorageFactory = std::function<std::shared_ptr<TagStorage>()>;

    // `defaults` is the domain; the migration's own store is made over it.
    // `makeTagStorage` opens the library's tags for the pinned-tags step (by
    // default the library store of this user); `applyTheme` applies the
    // theme again after the preview colours changed (none: nothing to apply).
    explicit PreferenceMigrator(std::shared_ptr<UserDefaults> defaults, TagStorageFactory makeTagStorage = {},
                                std::function<void()> applyTheme = {});

    std::int64_t currentVersion() const { return currentVersion_; }

    void migrate();

    void migrateDefaultDirectoryOptions();
    void migrateDirectoryKeys();
    void renameTheme();
    void renameLegacyUserKeys();
    void removeDisplayOptions();
    void migrateThemeOnLaunch();
    void setPreferredDetail();
    void setPrimaryCellAction();
    void setGridSorting();
    void resetPreviewColor();
    void migrateListStyleColumns();
    void migratePinnedTags();
    void migrateSearchOptions();

private:
    // Whether a step introduced in `version` is due; logs `skipped` when not.
    bool due(std::int64_t version, const char* skipped) const;
    std::optional<bool> rawBool(const std::string& key) const;
    std::optional<std::int64_t> rawInteger(const std::string& key) const;
    std::optional<std::string> rawString(const std::string& key) const;
    std::optional<std::vector<std::string>> rawStrings(const std::string& key) const;

    std::shared_ptr<UserDefaults> defaults_;
    Preferences prefs_;
    TagStorageFactory makeTagStorage_;
    std::function<void()> applyTheme_;
    std::int64_t currentVersion_ = 0;
};

} // namespace glyphora
