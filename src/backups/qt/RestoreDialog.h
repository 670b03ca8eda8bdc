#pragma once
// The dialog that asks which parts of a backup to restore: one checkbox per
// part, each with the count of what it concerns and the list of it, the
// removal of the current tags indented below the tags. Restore answers the
// checked parts, Cancel (or closing) the empty set. Restore is the default
// answer unless the current tags are to be removed: then it is marked as
// destructive and Return cancels. Window-modal on the given
// window, else application-modal. Main thread only.

#include "exchange/BackupImporter.h"

#include <QDialog>
#include <QPushButton>

#include <functional>
#include <vector>

namespace glyphora {
class ListCheckbox;
}

namespace glyphora::exchange {

class RestoreDialog final : public QDialog {
public:
    RestoreDialog(const TagBackup& backup, QWidget* parent = nullptr);

    // The parts whose checkbox is on.
    BackupImporter::RestoreOptions checkedOptions() const;
    ListCheckbox* row(BackupImporter::RestoreOption option) const;
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void updateDefault();

    std::vector<std::pair<BackupImporter::RestoreOption, ListCheckbox*>> rows_;
    QPushButton* restore_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Shows a RestoreDialog for each confirmation, on the window the resolver gives.
class RestoreConfirmation final : public BackupImporter::Confirming {
public:
    explicit RestoreConfirmation(std::function<QWidget*()> windowResolver);
    void confirmRestore(const TagBackup& backup, std::function<void(BackupImporter::RestoreOptions)> completion) override;

private:
    std::function<QWidget*()> windowResolver_;
};

} // namespace glyphora::exchange
