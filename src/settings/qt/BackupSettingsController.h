#pragma once
// The Backup pane: the folder of the automatic backups, the backups in it
// newest first, Restore for the selected one (straight to the restore
// confirmation), Browse... for any backup file, and Create Backup for a full
// backup saved where the user chooses. refresh() lists the folder again.
// Main thread.

#include "exchange/BackupImporter.h"
#include "settings/BackupSettingsModel.h"
#include "settings/RefreshableController.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

class QListWidget;
class QPushButton;

namespace glyphora {

class ItemRevealing;
namespace Settings {
class Row;
}

class BackupSettingsController final : public QWidget, public RefreshableController {
public:
    // Restores a backup file, asking which parts first; `window` is where the
    // dialogs go. None: a restore with the program's alerts and the restore
    // dialog, without activations.
    using Restorer = std::function<void(const std::filesystem::path& backup, QWidget* window)>;

    BackupSettingsController(BackupSettingsModel::ExporterFactory makeExporter, Restorer restorer,
                             std::shared_ptr<ItemRevealing> revealer, QWidget* parent = nullptr);

    void refresh() override;

    const BackupSettingsModel& model() const { return model_; }
    QListWidget* list() const { return list_; }
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* browseButton() const { return browse_; }
    // The folder the path control shows.
    std::filesystem::path shownLocation() const;

    void exportBackup();
    void restoreFromFile();
    void restore(const std::filesystem::path& backup);

private:
    void reloadList();
    void updateRestoreButton();

    BackupSettingsModel model_;
    Restorer restorer_;
    std::shared_ptr<ItemRevealing> revealer_;
    Settings::Row* locationRow_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* restore_ = nullptr;
    std::shared_ptr<exchange::BackupImporter> importer_;
};

} // namespace glyphora
