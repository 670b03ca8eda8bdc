#pragma once
// Writes backup documents to files: the automatic backup at quit (one a day,
// ten kept, in applicationSupport()/backups), a backup the user saves where
// he chooses, and the listing and dates of the automatic backups.
//
// Every file is written to a private temporary file beside its target,
// flushed and renamed over it, so a failed write never leaves a cut-off
// backup and never replaces a good one. The automatic backup prunes only
// after its new file is in place, and only files named prefix + date +
// ".glyphora-backup": anything else in the folder is left alone. Dates in
// names use the POSIX form "yy-MM-dd-HHmmss" of the local time, whatever the
// user's locale. The folder is private to the user (0700), files 0600.

#include "library/TagBackup.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::exchange {

class BackupExporter {
public:
    enum class BackupError {
        outOfSpace, // the disk or the user's quota is full (the message tells more)
        couldNotWrite, // any other failure of the file system (the message tells more)
    };

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* defaultAutoBackupPrefix = "backup-";
    static constexpr std::size_t autoBackupsKept = 10;

    // The folder of automatic backups defaults to applicationSupport()/backups.
    BackupExporter(bool prettyExport, std::shared_ptr<BackupDataProviding> dataProvider,
                   std::string autoBackupPrefix = defaultAutoBackupPrefix,
                   std::optional<std::filesystem::path> autoBackupFolder = std::nullopt,
                   Clock now = [] { return std::chrono::system_clock::now(); });
    virtual ~BackupExporter() = default;

    // The folder of automatic backups, created (0700) when missing.
    virtual std::filesystem::path autoBackupDirectory();
    // Writes one automatic backup of the provider's document, then prunes;
    // returns its path. Throws Error<BackupError> or the provider's error;
    // nothing is pruned after a failure.
    virtual std::filesystem::path autoBackup();
    // The same for a document encoded before (TagBackup::encoded), its date
    // set to now. When the newest automatic backup of the current day already
    // holds the same document apart from its date, nothing is written: that
    // backup stays the day's one and its path is returned.
    virtual std::filesystem::path autoBackup(const std::string& document);
    // The files ending in ".glyphora-backup" in the folder, newest first (by name).
    virtual std::vector<std::filesystem::path> autoBackups(const std::filesystem::path& folder);
    // The date in an automatic backup's name; none for another name.
    virtual std::optional<std::chrono::system_clock::time_point> dateOfBackup(const std::filesystem::path& file);
    // Writes the provider's document to the file, replacing it only once the
    // new content is complete. Throws Error<BackupError> or the provider's error.
    virtual void write(const std::filesystem::path& file);
    // Deletes, among the automatic backups other than `keep`, those modified
    // on the current day and then the oldest beyond `count`.
    virtual void pruneAutoBackups(const std::filesystem::path& folder, std::size_t count,
                                  const std::filesystem::path& keep);

    // The file name offered for a manual backup: the suggestion with each of
    // / * < > ? % : | " \ replaced by "-" and trimmed, or "export-" + date.
    std::string suggestedFileName(const std::string& suggestion) const;
    // The date string of file names for the given time (local time, POSIX form).
    static std::string dateString(std::chrono::system_clock::time_point time);
    static std::optional<std::chrono::system_clock::time_point> parseDateString(const std::string& text);

private:
    bool isAutoBackupName(const std::string& fileName) const;
    // The automatic backup in the folder last named among those modified on
    // the current day; none when there is none.
    std::optional<std::filesystem::path> todaysAutoBackup(const std::filesystem::path& folder);

    bool prettyExport_;
    std::shared_ptr<BackupDataProviding> dataProvider_;
    std::string autoBackupPrefix_;
    std::optional<std::filesystem::path> autoBackupFolder_;
    Clock now_;
};

} // namespace glyphora::exchange
