#include "support/qt/TagBackupTool.h"

#include "exchange/BackupExporter.h"
#include "exchange/StorageBackup.h"
#include "foundation/Preferences.h"
#include "ui/alerts/qt/Alerter.h"
#include "backups/qt/BackupSavePanel.h"

#include <QPointer>
#include <QWidget>

namespace glyphora {

void createTagBackup(QWidget* window, std::shared_ptr<BackupDataProviding> data)
{
    if (!data)
        data = std::make_shared<exchange::StorageBackup>();
    auto exporter = std::make_shared<exchange::BackupExporter>(
        Preferences::shared().boolValue(Preferences::prettyTagExport()), std::move(data),
        exchange::BackupExporter::defaultAutoBackupPrefix);
    // The failure alert goes on the support window while it is still open.
    const QPointer<QWidget> owner(window);
    exchange::BackupSavePanel::chooseAndWrite(std::move(exporter), std::string(), window,
                                              std::make_shared<Alerter>([owner] { return owner.data(); }));
}

} // namespace glyphora
