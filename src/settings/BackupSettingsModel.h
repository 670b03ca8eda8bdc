#pragma once
// What the Backup pane shows: the folder of the automatic backups and the
// backups in it, newest first, each titled by the date in its name (medium
// date and time of the user's locale) or, for a file named otherwise, by its
// name without the extension. Read again by loadAutoBackups() only. A folder
// that cannot be read shows as "/" with no backups, and is logged. Main thread.

#include "exchange/BackupExporter.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class BackupSettingsModel {
public:
    // A new exporter for each use; by default a full backup of the library
    // with the pretty-printing preference, into the program's backup folder.
    using ExporterFactory = std::function<std::shared_ptr<exchange::BackupExporter>()>;

    explicit BackupSettingsModel(ExporterFactory makeExporter = {});

    std::shared_ptr<exchange::BackupExporter> makeExporter() const { return makeExporter_(); }

    void loadAutoBackups();
    const std::vector<std::filesystem::path>& autoBackups() const { return autoBackups_; }
    const std::filesystem::path& autoBackupLocation() const { return autoBackupLocation_; }

    // The text of a backup's row; `locale` is an ICU locale name, empty for the user's.
    std::string backupTitle(const std::filesystem::path& backup, const std::string& locale = {}) const;

    static ExporterFactory defaultExporterFactory();

private:
    ExporterFactory makeExporter_;
    std::vector<std::filesystem::path> autoBackups_;
    std::filesystem::path autoBackupLocation_ = "/";
};

} // namespace glyphora
