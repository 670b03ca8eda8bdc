#include "backups/qt/BackupOpenPanel.h"

#include "backups/qt/BackupSavePanel.h"
#include "foundation/Logger.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"

#include <QGridLayout>
#include <QLabel>

namespace glyphora::exchange {

BackupOpenPanel::BackupOpenPanel(QWidget* parent) : QFileDialog(parent)
{
    // Qt's own dialog: a native one would drop the message.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setWindowTitle(uiText("backup.restore.title", "Choose tag backup", "Title of the backup restore panel"));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters({BackupSavePanel::filter(), QStringLiteral("JSON (*.json)")});
    setLabelText(QFileDialog::Accept, uiText("backup.restore.button", "Restore", "Button of the backup restore panel"));
    auto* message = new QLabel(
        uiText("backup.restore.message", "Choose a backup file to import", "Message of the backup restore panel"), this);
    message->setObjectName(QStringLiteral("backupOpenMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
}

BackupOpenPanel* BackupOpenPanel::choose(QWidget* window, std::function<void(const std::filesystem::path&)> chosen)
{
    auto* panel = new BackupOpenPanel(window && window->isVisible() ? window : nullptr);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(panel->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(panel, &QDialog::finished, panel, [panel, chosen = std::move(chosen)](int result) {
        const QStringList files = panel->selectedFiles();
        if (result != QDialog::Accepted || files.isEmpty()) {
            Logger::debug({"No path selected"});
            return;
        }
        if (chosen)
            chosen(pathFromQString(files.front()));
    });
    panel->open();
    return panel;
}

} // namespace glyphora::exchange
