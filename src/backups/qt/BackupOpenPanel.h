#pragma once
// The open panel of a backup to restore, the same from File › Add Fonts ›
// Tags › Import Backup and from the Backup settings' Browse…: one backup or
// JSON file, with the panel's own title, message and "Restore" button. A
// cancel is logged. Window-modal on the given window, else application-modal;
// never blocks its caller. Main thread only.

#include <QFileDialog>

#include <filesystem>
#include <functional>

namespace glyphora::exchange {

class BackupOpenPanel final : public QFileDialog {
    Q_OBJECT
public:
    explicit BackupOpenPanel(QWidget* parent = nullptr);

    // Opens the panel on `window` (none, or a hidden one: application-modal);
    // `chosen` runs once the user confirmed a file. The panel deletes itself
    // when it closes.
    static BackupOpenPanel* choose(QWidget* window, std::function<void(const std::filesystem::path&)> chosen);
};

} // namespace glyphora::exchange
