#include "backups/qt/BackupSavePanel.h"

#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "library/TagBackup.h"
#include "ui/base/qt/UiText.h"

#include <QDir>

#include <system_error>

namespace glyphora::exchange {

namespace {

QString extension()
{
    return QString::fromUtf8(TagBackup::fileExtension.data(), static_cast<qsizetype>(TagBackup::fileExtension.size()));
}

} // namespace

std::string BackupSavePanel::failureMessage(const std::exception& error)
{
    // The system's own text ("filesystem error: cannot open...") goes to the
    // log; the user reads what to do.
    const auto* full = dynamic_cast<const Error<BackupExporter::BackupError>*>(&error);
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    if ((full && full->code == BackupExporter::BackupError::outOfSpace)
        || (system && system->code() == std::errc::no_space_on_device))
        return glyphora::tr("backup.export.fail.space",
                            "The disk is full. Free some space or select a folder on another disk and try again.",
                            "Message of a backup that could not be written because the disk is full");
    return glyphora::tr("backup.export.fail.message",
                        "The backup file could not be created. Check that you may write to the selected folder, "
                        "or choose another folder, and try again.",
                        "Message of a backup that could not be written");
}

Alert BackupSavePanel::doneAlert(const std::filesystem::path& file)
{
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.messageText = glyphora::tr("backup.export.done.title", "Backup created", "Title of a backup that was written");
    alert.informativeText = glyphora::tr("backup.export.done.message", "The backup was saved here:",
                                         "Message of a backup that was written; its file's path follows");
    alert.listAccessory = std::vector<std::string>{file.string()};
    return alert;
}

QString BackupSavePanel::filter()
{
    return uiText("backup.file.type", "Glyphora Backup", "Name of the backup file type") + QStringLiteral(" (*.")
         + extension() + QStringLiteral(")");
}

std::filesystem::path BackupSavePanel::backupFile(const std::filesystem::path& chosen)
{
    const std::string wanted = "." + std::string(TagBackup::fileExtension);
    if (chosen.extension() == wanted)
        return chosen;
    std::filesystem::path file = chosen;
    file += wanted;
    return file;
}

BackupSavePanel::BackupSavePanel(const BackupExporter& exporter, const std::string& name, QWidget* parent)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("backupSavePanel"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(filter());
    setDefaultSuffix(extension());
    const auto last = Preferences::shared().optionalString(Preferences::lastBackupSaveDirectory());
    setDirectory(last && QDir(QString::fromStdString(*last)).exists() ? QString::fromStdString(*last) : QDir::homePath());
    selectFile(QString::fromStdString(exporter.suggestedFileName(name)) + QStringLiteral(".") + extension());
}

void BackupSavePanel::chooseAndWrite(std::shared_ptr<BackupExporter> exporter, const std::string& name, QWidget* window,
                                     std::shared_ptr<Alerting> alerter)
{
    auto* panel = new BackupSavePanel(*exporter, name, window && window->isVisible() ? window : nullptr);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(panel->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [exporter, alerter](const QString& chosen) {
        const auto file = backupFile(std::filesystem::path(chosen.toStdString()));
        try {
            exporter->write(file);
            Preferences::shared().set(std::optional<std::string>(file.parent_path().string()),
                                      Preferences::lastBackupSaveDirectory());
            Logger::info({"Exported backup", file.string()});
            if (alerter)
                alerter->show(doneAlert(file), std::nullopt, [](AlertResponse) {});
        } catch (const std::exception& error) {
            Logger::error({"Could not export backup", file.string(), error.what()});
            if (!alerter)
                return;
            Alert alert;
            alert.style = Alert::Style::warning;
            alert.messageText = glyphora::tr("backup.export.fail.title", "Could not export tags", "Title of a failed backup");
            alert.informativeText = failureMessage(error);
            alerter->show(alert, std::nullopt, [](AlertResponse) {});
        }
    });
    panel->open();
}

} // namespace glyphora::exchange
