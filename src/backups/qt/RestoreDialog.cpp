#include "backups/qt/RestoreDialog.h"

#include "ui/alerts/qt/DestructiveAnswer.h"
#include "backups/qt/ListCheckbox.h"
#include "ui/alerts/qt/QuestionQueue.h"
#include "ui/base/qt/UiText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace glyphora::exchange {

namespace {

using Option = BackupImporter::RestoreOption;

QString restoreOptionTitle(Option option)
{
    switch (option) {
    case Option::restoreTags: return uiText("import.tags", "Tags", "Restore option: the backup's tags");
    case Option::removeExistingTags:
        return uiText("backup.restore.replaceTags", "Remove & replace current tags",
                      "Restore option: delete the current tags before restoring");
    case Option::restoreFamilies:
        return uiText("backup.restore.families", "Custom families", "Restore option: the backup's custom families");
    case Option::restoreNotes: return uiText("font.notes", "Notes", "Restore option: the notes on fonts");
    case Option::restoreActivations:
        return uiText("backup.restore.activated", "Activated fonts", "Restore option: activate the backup's active fonts");
    }
    return {};
}

} // namespace

RestoreDialog::RestoreDialog(const TagBackup& backup, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("restoreDialog"));
    setWindowTitle(uiText("backup.restore.confirm.title", "Restore Backup", "Title of the restore dialog"));
    auto* layout = new QVBoxLayout(this);

    auto* title = new QLabel(uiText("backup.restore.confirm.title", "Restore Backup", "Title of the restore dialog"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto* message = new QLabel(
        BackupImporter::isFromNewerVersion(backup)
            ? uiText("backup.restore.confirm.update",
                     "\u26A0\uFE0F This backup was created with a newer version of the app. Some data may not be "
                     "restored. Update the app to restore all content.",
                     "Restore dialog text for a backup of a newer version")
            : uiText("backup.restore.confirm.description",
                     "Glyphora can apply tags and custom families to your currently imported fonts. Please select "
                     "what you'd like to restore:",
                     "Restore dialog text"),
        this);
    message->setObjectName(QStringLiteral("restoreMessage"));
    message->setWordWrap(true);
    layout->addWidget(message);

    auto* options = new QVBoxLayout;
    options->setContentsMargins(0, 10, 0, 10);
    for (const Option option : BackupImporter::allOptions()) {
        std::optional<QStringList> list;
        if (option != Option::removeExistingTags) {
            QStringList items;
            for (const auto& item : BackupImporter::restoreItems(option, backup))
                items << QString::fromStdString(item);
            list = items;
        }
        // "&" in a title is text, not a mnemonic marker.
        QString title = restoreOptionTitle(option);
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* row = new ListCheckbox(title, list, BackupImporter::isInitiallyChecked(option), true, this);
        row->associatedValue = static_cast<int>(option);
        if (option == Option::removeExistingTags) {
            auto* indented = new QVBoxLayout;
            indented->setContentsMargins(16, 2, 0, 2);
            indented->addWidget(row);
            options->addLayout(indented);
        } else {
            options->addWidget(row);
        }
        rows_.emplace_back(option, row);
    }
    layout->addLayout(options);

    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(uiText("backup.restore.button", "Restore", "Button that restores the chosen parts"),
                                  QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(uiText("confirm.cancel", "Cancel", "Cancel button"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (ListCheckbox* removing = row(Option::removeExistingTags))
        connect(removing->checkbox(), &QCheckBox::toggled, this, [this] { updateDefault(); });
    updateDefault();
}

void RestoreDialog::updateDefault()
{
    // While the current tags are to go, Restore removes them: it is marked
    // so, and Return cancels.
    const ListCheckbox* removing = row(Option::removeExistingTags);
    const bool removes = removing && removing->checkbox()->isChecked();
    restore_->setProperty(destructiveProperty, removes);
    if (removes)
        markDestructive(*restore_);
    else
        restore_->setPalette(QPalette());
    restore_->setAutoDefault(!removes);
    restore_->setDefault(!removes);
    cancel_->setDefault(removes);
}

BackupImporter::RestoreOptions RestoreDialog::checkedOptions() const
{
    BackupImporter::RestoreOptions options;
    for (const auto& [option, row] : rows_)
        if (row->checkbox()->isChecked())
            options.insert(option);
    return options;
}

ListCheckbox* RestoreDialog::row(BackupImporter::RestoreOption option) const
{
    for (const auto& [candidate, row] : rows_)
        if (candidate == option)
            return row;
    return nullptr;
}

RestoreConfirmation::RestoreConfirmation(std::function<QWidget*()> windowResolver)
    : windowResolver_(std::move(windowResolver))
{
}

void RestoreConfirmation::confirmRestore(const TagBackup& backup,
                                         std::function<void(BackupImporter::RestoreOptions)> completion)
{
    // One question at a time: the choice shows once any open question has ended.
    questionqueue::ask([resolver = windowResolver_, backup, completion = std::move(completion)]() mutable -> QDialog* {
        QWidget* window = resolver ? resolver() : nullptr;
        auto* dialog = new RestoreDialog(backup, window && window->isVisible() ? window : nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [dialog, completion = std::move(completion)](int result) {
                             completion(result == QDialog::Accepted ? dialog->checkedOptions()
                                                                    : BackupImporter::RestoreOptions{});
                         });
        dialog->open();
        return dialog;
    });
}

} // namespace glyphora::exchange
