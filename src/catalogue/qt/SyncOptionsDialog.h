#pragma once
// The dialog that sets up the remote location of the free font catalogue:
// which files to keep (static, variable or all), whether the fonts made for
// other scripts come too, and the destination folder, which starts at the
// default folder (made when missing). "Download" hands the choices to the
// configurator, which has the folder imported as the remote location.
// Main thread.

#include "locations/GoogleSourceState.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace glyphora {

class AccessingPathControl;
class HelpButton;
class RemoteConfigurator;

class SyncOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SyncOptionsDialog(QWidget* parent = nullptr);

    // Index 0 static, 1 variable, any other full.
    GoogleSourceState::ItemFormat format() const;
    bool includeForeign() const;

    QComboBox* formatPopup() const { return formatPopup_; }
    QCheckBox* additionalLanguages() const { return additionalLanguages_; }
    HelpButton* helpButton() const { return helpButton_; }
    AccessingPathControl* destination() const { return destination_; }
    QPushButton* downloadButton() const { return downloadButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    QComboBox* formatPopup_ = nullptr;
    QCheckBox* additionalLanguages_ = nullptr;
    HelpButton* helpButton_ = nullptr;
    AccessingPathControl* destination_ = nullptr;
    QPushButton* downloadButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// Opens the dialog, window-modal on the parent's window (application-modal
// without one), and returns it. When it ends: "Download" with a folder shown
// hands the choices to the configurator; the completion then learns whether
// a folder was handed to the importer; the dialog lets go of its folder and
// deletes itself.
SyncOptionsDialog* presentSyncOptions(std::shared_ptr<RemoteConfigurator> configurator, QWidget* parent,
                                      std::function<void(bool handedOver)> completion);

} // namespace glyphora
