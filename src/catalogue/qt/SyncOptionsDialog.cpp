#include "catalogue/qt/SyncOptionsDialog.h"

#include "foundation/Logger.h"
#include "remote/RemoteConfigurator.h"
#include "remote/RemoteManager.h"
#include "remote/RemoteOptionsMenu.h"
#include "ui/controls/qt/AccessingPathControl.h"
#include "ui/alerts/qt/HelpButton.h"
#include "ui/controls/qt/Label.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace glyphora {

SyncOptionsDialog::SyncOptionsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(uiText("import.google.title", "Sync Google Fonts", "Title of the Google Fonts sync dialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);

    auto* title = new Label(windowTitle(), Label::Variant::title, this);
    layout->addWidget(title);
    auto* message = new Label(toQString(RemoteConfigurator::dialogMessage()), Label::Variant::regular, this);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(message);
    layout->addSpacing(8);

    // The field labels sit at the leading edge, above their controls.
    auto fieldLabel = [this](const QString& text) {
        auto* label = new Label(text, Label::Variant::regular, this);
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        return label;
    };
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(fieldLabel(uiText("import.google.format", "Font Format:", "Label of the format choice")));
    formatPopup_ = new QComboBox(this);
    for (auto format : {GoogleSourceState::ItemFormat::static_, GoogleSourceState::ItemFormat::variable,
                        GoogleSourceState::ItemFormat::full})
        formatPopup_->addItem(toQString(RemoteOptionsMenu::formatTitle(format)));
    formatPopup_->setCurrentIndex(0);
    layout->addWidget(formatPopup_);
    layout->addSpacing(10);

    const QString description = toQString(RemoteConfigurator::additionalLanguageDescription());
    auto* languages = new QHBoxLayout();
    languages->setSpacing(4);
    additionalLanguages_ = new QCheckBox(
        uiText("import.google.additionalLanguage", "Additional Language Fonts", "Check box of the sync dialog"), this);
    additionalLanguages_->setToolTip(description);
    languages->addWidget(additionalLanguages_);
    helpButton_ = new HelpButton(description, this);
    languages->addWidget(helpButton_);
    languages->addStretch(1);
    layout->addLayout(languages);
    layout->addSpacing(16);

    layout->addWidget(fieldLabel(uiText("import.google.destination", "Destination Folder:", "Label of the folder")));
    destination_ = new AccessingPathControl(this);
    destination_->defaultFolder = [] { return RemoteConfigurator::defaultFolder(); };
    destination_->isSuitable = [](const AccessingPathControl::Folder& folder) {
        return RemoteConfigurator::isSuitableDestination(folder, RemoteConfigurator::defaultFolder());
    };
    layout->addWidget(destination_);
    layout->addSpacing(16);

    auto* buttons = new QDialogButtonBox(this);
    downloadButton_ = buttons->addButton(uiText("import.google.download", "Download", "Button of the sync dialog"),
                                         QDialogButtonBox::AcceptRole);
    cancelButton_ = buttons->addButton(uiText("confirm.cancel", "Cancel", "Cancel button of confirmations"),
                                       QDialogButtonBox::RejectRole);
    downloadButton_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

GoogleSourceState::ItemFormat SyncOptionsDialog::format() const
{
    switch (formatPopup_->currentIndex()) {
    case 0: return GoogleSourceState::ItemFormat::static_;
    case 1: return GoogleSourceState::ItemFormat::variable;
    default: return GoogleSourceState::ItemFormat::full;
    }
}

bool SyncOptionsDialog::includeForeign() const
{
    return additionalLanguages_->checkState() == Qt::Checked;
}

SyncOptionsDialog* presentSyncOptions(std::shared_ptr<RemoteConfigurator> configurator, QWidget* parent,
                                      std::function<void(bool handedOver)> completion)
{
    auto* dialog = new SyncOptionsDialog(parent ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    try {
        dialog->destination()->setUrl(RemoteManager::createRemoteStorageDirectory());
    } catch (const std::exception& error) {
        Logger::warning({"Could not create Google storage dir", error.what()});
        dialog->destination()->setUrl(std::nullopt);
    }
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, configurator, completion](int result) {
        const AccessingPathControl::Folder folder = dialog->destination()->url();
        bool handedOver = false;
        if (result == QDialog::Accepted && folder && configurator)
            handedOver = configurator->applySyncOptions(dialog->format(), dialog->includeForeign(), folder);
        dialog->destination()->setUrl(std::nullopt);
        if (completion)
            completion(handedOver);
    });
    dialog->open();
    return dialog;
}

} // namespace glyphora
