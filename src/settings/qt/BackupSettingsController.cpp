#include "settings/qt/BackupSettingsController.h"

#include "foundation/Error.h"
#include "settings/qt/SettingsRow.h"
#include "ui/alerts/qt/Alerter.h"
#include "backups/qt/BackupOpenPanel.h"
#include "backups/qt/BackupSavePanel.h"
#include "ui/controls/qt/PathControl.h"
#include "ui/base/qt/QtConversions.h"
#include "backups/qt/RestoreDialog.h"
#include "ui/base/qt/UiText.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace glyphora {

namespace {

constexpr int listHeight = 168;

QString pathText(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

std::filesystem::path pathOf(const QString& text)
{
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

} // namespace

BackupSettingsController::BackupSettingsController(BackupSettingsModel::ExporterFactory makeExporter,
                                                   Restorer restorer, std::shared_ptr<ItemRevealing> revealer,
                                                   QWidget* parent)
    : QWidget(parent), model_(std::move(makeExporter)), restorer_(std::move(restorer)), revealer_(std::move(revealer))
{
    model_.loadAutoBackups();

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(20, 20, 20, 20);

    locationRow_ = new Settings::Row(
        uiText("settings.backup.auto", "Backups:", ""),
        uiText("settings.backup.auto.info",
               "A backup of your tags is created automatically when Glyphora closes. Up to 10 daily backups are "
               "kept. Font files are not included in backups.",
               ""),
        nullptr);
    layout->addWidget(locationRow_);

    list_ = new QListWidget;
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSpacing(1);
    list_->setFixedSize(Settings::Row::controlWidth, listHeight);
    list_->setAccessibleName(uiText("settings.backup.auto", "Backups:", ""));
    layout->addWidget(new Settings::Row(std::nullopt, std::nullopt, list_));

    auto* buttons = new QWidget;
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    export_ = new QPushButton(uiText("settings.backup.export", "Create Backup", ""));
    browse_ = new QPushButton(uiText("settings.backup.browse", "Browse...", ""));
    restore_ = new QPushButton(uiText("backup.restore.button", "Restore", ""));
    buttonsLayout->addWidget(export_);
    buttonsLayout->addWidget(browse_);
    buttonsLayout->addStretch(1);
    buttonsLayout->addWidget(restore_);
    buttons->setFixedWidth(Settings::Row::controlWidth);
    layout->addWidget(new Settings::Row(std::nullopt, std::nullopt, buttons));
    layout->addStretch(1);

    connect(export_, &QPushButton::clicked, this, [this] { exportBackup(); });
    connect(browse_, &QPushButton::clicked, this, [this] { restoreFromFile(); });
    connect(restore_, &QPushButton::clicked, this, [this] {
        const auto* item = list_->currentItem();
        if (item && item->isSelected())
            restore(pathOf(item->data(Qt::UserRole).toString()));
    });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { updateRestoreButton(); });
    reloadList();
}

std::filesystem::path BackupSettingsController::shownLocation() const
{
    const auto* control = dynamic_cast<const PathControl*>(locationRow_->content());
    if (!control || control->components().empty())
        return {};
    return control->components().back().path;
}

void BackupSettingsController::refresh()
{
    model_.loadAutoBackups();
    reloadList();
}

void BackupSettingsController::reloadList()
{
    locationRow_->setContent(new PathControl(model_.autoBackupLocation(), std::nullopt, revealer_));
    list_->clear();
    for (const auto& backup : model_.autoBackups()) {
        auto* item = new QListWidgetItem(QString::fromStdString(model_.backupTitle(backup)), list_);
        item->setData(Qt::UserRole, pathText(backup));
        item->setToolTip(pathText(backup));
    }
    updateRestoreButton();
}

void BackupSettingsController::updateRestoreButton()
{
    restore_->setEnabled(!list_->selectedItems().isEmpty());
}

void BackupSettingsController::exportBackup()
{
    // The panel of every hand-made backup: it opens in the folder of the last
    // backup (never the last import's), keeps that folder only once the file
    // is written, and says in words what went wrong.
    QPointer<BackupSettingsController> self(this);
    auto alerter = std::make_shared<Alerter>([self]() -> QWidget* { return self ? self->window() : nullptr; });
    exchange::BackupSavePanel::chooseAndWrite(model_.makeExporter(), "", window(), std::move(alerter));
}

void BackupSettingsController::restoreFromFile()
{
    QPointer<BackupSettingsController> self(this);
    exchange::BackupOpenPanel::choose(window(), [self](const std::filesystem::path& chosen) {
        if (self)
            self->restore(chosen);
    });
}

void BackupSettingsController::restore(const std::filesystem::path& backup)
{
    if (restorer_) {
        restorer_(backup, window());
        return;
    }
    QPointer<BackupSettingsController> self(this);
    const auto resolver = [self]() -> QWidget* { return self ? self->window() : nullptr; };
    // The confirmation answers after this call has returned: the importer stays with the pane.
    importer_ = std::make_shared<exchange::BackupImporter>(
        std::make_shared<Alerter>(resolver), std::make_shared<exchange::RestoreConfirmation>(resolver), nullptr);
    importer_->importBackup(backup);
}

} // namespace glyphora
