#pragma once
// Brings a library written by an older version of the program up to the
// current data version, once, at start-up: the steps that the stored data
// version calls for run in a fixed order, and the new version is stored only
// after the last one. A failing step ends the run and stores nothing, so the
// next launch runs the same steps again over the partly migrated data. A
// quit stops the run between two steps (stop()), each step being whole: the
// next launch runs the rest.
//
// The data version is kept in the library file (Database::storedNumber()),
// so that it goes with the data it describes: preferences that are deleted,
// reset or set aside leave it alone. Older versions kept it in the
// preferences; a library without one of its own takes theirs once. Each step
// may still run again (a run that failed, a library whose preferences were
// lost before it had a version of its own): none changes what the user or an
// earlier run stored.

#include "foundation/ProgressUpdatable.h"
#include "base/defaults/UserDefaults.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FeatureStorage;

class DataMigrator {
public:
    static constexpr std::int64_t currentDataVersion = 19;
    // The name of the data version among the library's stored numbers.
    static constexpr const char* libraryVersionName = "dataMigration";
    // The user defaults key under which older versions kept the data version
    // (absent means 0): read, never written.
    static constexpr const char* versionKey = "databaseMigration";
    // Steps bounded by this run at every version.
    static constexpr std::int64_t always = std::numeric_limits<std::int64_t>::max();

    // The steps that live outside the library database; an absent one is
    // logged as skipped.
    struct Outside {
        // The linked folders' bookmarks made again, then those of the font
        // files with the folders open; absent ones are logged as skipped.
        std::function<void()> migrateDirectories;
        std::function<void(ProgressUpdatable&)> migrateBookmarks;
        // The user's scripts folder; none when there is no place for it.
        std::optional<std::filesystem::path> scriptsFolder;
        // The remote catalogue's default folder's location takes the tag
        // "//Google" (migrateGoogleRemoteTag with that folder).
        std::function<void()> migrateGoogleRemote;
        std::function<void()> migrateLayoutPresets;
        // Where the Adobe Fonts app keeps its fonts; none when there is no home.
        std::optional<std::filesystem::path> adobeFontsFolder;
        // Whether a font file is a protected system font, which cannot be
        // deactivated; without it every font can be.
        std::function<bool(const std::filesystem::path&)> isProtected;
    };

    struct Step {
        int order = 0;
        // Runs when the stored version is at most this bound.
        std::int64_t bound = 0;
        // Logged at info level before the step; none when empty.
        std::string logText;
        std::function<void(ProgressUpdatable&)> run;
    };

    // Reads the library's data version at once; a library without one takes
    // the one `defaults` holds (0 when none), which is stored in the library
    // then. Without a configuration the default database is opened by every step.
    DataMigrator(std::shared_ptr<UserDefaults> defaults, std::int64_t previousAppVersion, Outside outside,
                 std::optional<DatabaseConfiguration> config = std::nullopt);

    std::int64_t currentVersion() const { return currentVersion_; }

    // True below the current data version, or while imported font files are
    // below the current migration level; false when the library cannot be read.
    bool needsMigration();
    // Twice the number of stored bookmarks when the stored version is at most
    // 1, plus the imported font files below the current level. Throws when the
    // database cannot be opened.
    std::int64_t estimatedWork();
    // Runs the due steps in order, then stores the current data version in
    // the library (never lowering a newer stored one). Throws the first
    // failing step's error. False, with nothing more stored, when stop() was
    // called before the last step.
    bool migrate(ProgressUpdatable& progression);
    // From any thread: the run ends before its next step.
    void stop() { stopping_.store(true, std::memory_order_relaxed); }

    // The step table, in order.
    const std::vector<Step>& steps() const { return steps_; }
    // The action of the step of that order, replaced (tests inject failures).
    void replaceStep(int order, std::function<void(ProgressUpdatable&)> run);

    // The face's own neutral value from its stored traits and the format
    // facts of its stored keys, axes and bookmark; never marked as a
    // family's primary face. Stored through PrimaryFontRepo::recomputeNeutral,
    // which keeps a primary face's mark. Runs on the thread of the feature
    // storage's database instance.
    static double fontNeutralValue(const ManagedFont& font, FeatureStorage& featureStorage);
    // The tag of the location linked at `folder` (the remote catalogue's
    // default folder), named by its path in older versions, is renamed
    // "//Google". Nothing when no location is linked there or it has no tag;
    // a failed rename throws. On the default configuration's store.
    static void migrateGoogleRemoteTag(const std::filesystem::path& folder);

private:
    DatabaseConfiguration configuration() const;
    // The library's data version, taken over from `defaults` when it has none.
    std::int64_t readVersion();
    // The stored bookmark of the user's scripts folder becomes a writable
    // bookmark of the scripts-folder kind. Without a scripts folder the step
    // fails, unless the library holds no bookmark at all.
    void migrateScriptingDirectory();
    // The tag of an imported Adobe Fonts folder takes the fixed name "//Adobe".
    void migrateAdobeLocation();
    // The old custom tag of temporarily activated fonts becomes the program's
    // tag of that role; when that exists already, the old one goes.
    void migrateTempActiveTag();
    std::vector<Step> makeSteps();
    bool isDue(const Step& step) const;

    std::shared_ptr<UserDefaults> defaults_;
    std::int64_t previousAppVersion_ = 0;
    Outside outside_;
    std::optional<DatabaseConfiguration> config_;
    std::int64_t currentVersion_ = 0;
    std::vector<Step> steps_;
    std::atomic<bool> stopping_{false};
};

} // namespace glyphora
