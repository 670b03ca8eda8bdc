#pragma once
// The save panel of a backup the user writes by hand ("Backup Library",
// "Back Up Tag"): proposes a safe file name in the folder last used for
// backups, shows only backup files, writes the document there and remembers
// the folder (only after a successful write), then says where the backup
// went; a failed write shows "Could not export tags" with what to do. Window-modal on the given window, else
// application-modal. Main thread only.

#include "exchange/BackupExporter.h"
#include "foundation/Alerting.h"

#include <QFileDialog>

#include <exception>

#include <filesystem>
#include <memory>
#include <string>

namespace glyphora::exchange {

class BackupSavePanel final : public QFileDialog {
public:
    // `name` is the tag's name, empty for the whole library.
    BackupSavePanel(const BackupExporter& exporter, const std::string& name, QWidget* parent = nullptr);

    // The file for the chosen path: the backup extension added when missing.
    static std::filesystem::path backupFile(const std::filesystem::path& chosen);
    // The panel's filter line: "Glyphora Backup (*.glyphora-backup)".
    static QString filter();

    // What a written backup tells the user: that it is done and its file.
    static Alert doneAlert(const std::filesystem::path& file);

    // What a failed write tells the user, in words rather than the system's error.
    static std::string failureMessage(const std::exception& error);

    // Shows the panel; on a choice writes the exporter's document.
    static void chooseAndWrite(std::shared_ptr<BackupExporter> exporter, const std::string& name, QWidget* window,
                               std::shared_ptr<Alerting> alerter);
};

} // namespace glyphora::exchange
