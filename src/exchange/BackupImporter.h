#pragma once
// Brings a backup document back into the library, part by part: the user's
// tags (optionally replacing the current ones, in the same write
// transaction), custom families with their main fonts, notes and
// activations. Fonts are never imported: every part is matched against the
// fonts the library holds now. Backup files are outside input: the size is
// checked before reading and the document is read with TagBackup's limits;
// a refusal changes nothing and is reported as "Could not read backup"; the
// entries the reading left out are told in the restore's summary. A
// restore that would take the library past TagRepo::maxTags tags is refused
// before anything is written, and said so.

#include "foundation/Alerting.h"
#include "library/TagBackup.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {
class TagStorage;
}

namespace glyphora::exchange {

class BackupImporter {
public:
    // In the order of the restore dialog's checkboxes.
    enum class RestoreOption : std::uint8_t {
        restoreTags,
        removeExistingTags,
        restoreFamilies,
        restoreNotes,
        restoreActivations,
    };
    using RestoreOptions = std::set<RestoreOption>;
    static const std::vector<RestoreOption>& allOptions();
    static bool isInitiallyChecked(RestoreOption option);
    // Whether the restore dialog shows the note on documents of a newer program.
    static bool isFromNewerVersion(const TagBackup& backup) { return backup.version > TagBackup::currentVersion; }

    // The dialog that asks which parts to restore; answers once, with the
    // empty set when the user cancels.
    class Confirming {
    public:
        virtual ~Confirming() = default;
        virtual void confirmRestore(const TagBackup& backup, std::function<void(RestoreOptions)> completion) = 0;
    };
    // Activates the library's fonts of these PostScript names permanently.
    class Activating {
    public:
        virtual ~Activating() = default;
        virtual void activate(const std::vector<std::string>& postScriptNames) = 0;
    };
    using TagStorageFactory = std::function<std::shared_ptr<TagStorage>()>;

    BackupImporter(std::shared_ptr<Alerting> alerter, std::shared_ptr<Confirming> confirming,
                   std::shared_ptr<Activating> activating, TagStorageFactory makeTagStorage = {});
    virtual ~BackupImporter() = default;

    // Reads the file off the main thread, then (on the main queue, while the
    // importer lives) confirms and restores it; reports every failure itself.
    // Returns at once. Main thread.
    virtual void importBackup(const std::filesystem::path& file);
    // What a restore did with the backup's tags.
    struct Outcome {
        std::size_t tags = 0;
        std::size_t fonts = 0;
        // Fonts of the backup that matched several fonts of the library (each
        // was tagged), and fonts the library does not hold; sorted names.
        std::vector<std::string> several;
        std::vector<std::string> missing;
        // The backup's entries left out when it was read, of the parts restored.
        std::vector<TagBackup::Skipped> skipped;
        // The library's keys of the fonts tagged, sorted.
        std::vector<std::int64_t> taggedFonts;
        // The backup's custom families that got fonts of the library, and
        // those none of whose fonts it holds; likewise their main fonts.
        std::size_t families = 0;
        std::size_t familiesNotInLibrary = 0;
        std::size_t mainFonts = 0;
        std::size_t mainFontsNotInLibrary = 0;
        // Notes set, notes of fonts the library does not hold, entries without notes.
        std::size_t notes = 0;
        std::size_t notesNotInLibrary = 0;
        std::size_t entriesWithoutNotes = 0;
        // Active fonts of the backup: handed to the activation, active
        // already, not in the library.
        std::size_t activations = 0;
        std::size_t alreadyActive = 0;
        std::size_t activationsNotInLibrary = 0;
    };
    // Applies the chosen parts on the calling thread; throws the first store error.
    virtual Outcome apply(const TagBackup& backup, const RestoreOptions& options);
    // "Backup restored", with what the restore did.
    void showSummary(const Outcome& outcome, const RestoreOptions& options);
    // The summary's text and its list of unmatched fonts. Each part restored
    // says what it restored and what it skipped and why, with its counts,
    // 0 among them.
    static std::string summaryText(const Outcome& outcome, const RestoreOptions& options);
    static std::vector<std::string> summaryList(const Outcome& outcome);
    virtual void showFailure();
    // Why a restore or an import of sets that would take the library past
    // TagRepo::maxTags tags was refused, and that nothing was written.
    static std::string tooManyTagsText();
    // Whether the options remove the user's tags and put none in their place
    // (an empty or wholly damaged backup): asked a second time first.
    static bool replacesWithNothing(const TagBackup& backup, const RestoreOptions& options);

    // The summary's sentence on entries left out ("Skipped 3 tags without a name.").
    static std::string skippedText(const TagBackup::Skipped& skipped);
    // Reads a backup file; throws Error<TagBackup::ReadError> (tooLarge before
    // reading anything) or the file system's error.
    static TagBackup readBackupFile(const std::filesystem::path& file);

    // The entries listed under each checkbox, sorted for display.
    static std::vector<std::string> restoreItems(RestoreOption option, const TagBackup& backup);
    // The entries of restoreActivations from the names active now and the
    // names the library holds.
    static std::vector<std::string> activationItems(const std::vector<std::string>& backupNames,
                                                    const std::set<std::string>& activeNow,
                                                    const std::set<std::string>& inLibrary);
    // Notes as one list entry: the first 20 characters, "…" when longer,
    // line breaks turned into single spaces.
    static std::string noteEntry(const std::string& notes);

private:
    void confirmAndRestore(const std::filesystem::path& file, const std::variant<TagBackup, std::exception_ptr>& read);
    void showFailure(const std::string& informativeText);
    void showFailure(const std::string& title, const std::string& informativeText);

    // Expires with the importer, so that a read finishing later does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::shared_ptr<Alerting> alerter_;
    std::shared_ptr<Confirming> confirming_;
    std::shared_ptr<Activating> activating_;
    TagStorageFactory makeTagStorage_;
};

} // namespace glyphora::exchange
