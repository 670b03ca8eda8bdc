#pragma once
// "Manage Layouts...": the user's own text layouts in a list, renamed in
// place (Rename..., F2 or a double click on a name) and removed (Remove...,
// asked first with Cancel as the default), and the layouts folder shown in
// the file manager. Each change reaches the owner through its callbacks as
// it happens; a name that cannot be given is said in an alert and the row
// keeps its old one.
//
// `provider` and `alerter` outlive the dialog (the owner closes it before it
// lets them go). Main thread only.

#include "foundation/Alerting.h"
#include "preview/TextLayout.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace glyphora {

class TextLayoutProvider;

class TextLayoutsDialog final : public QDialog {
public:
    struct Callbacks {
        std::function<void(const TextLayout::ID& from, const TextLayout::ID& to)> onRenamed;
        std::function<void(const TextLayout::ID& removed)> onRemoved;
        // Shows the layouts folder; none hides the button.
        std::function<void()> showFolder;
    };

    TextLayoutsDialog(TextLayoutProvider& provider, Alerting& alerter, Callbacks callbacks, QWidget* parent);

    QListWidget* list() const { return list_; }
    QPushButton* renameButton() const { return rename_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* showFolderButton() const { return showFolder_; }

    // Reads the layouts folder again.
    void reload();
    // Starts editing the selected layout's name.
    void renameSelected();
    // Asks whether to remove the selected layout.
    void removeSelected();

private:
    void commitName(QListWidgetItem* item);
    void updateButtons();

    TextLayoutProvider& provider_;
    Alerting& alerter_;
    Callbacks callbacks_;
    QListWidget* list_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* showFolder_ = nullptr;
    // Set while the list is filled or a name is put back, when a changed
    // item is no edit of the user's.
    bool filling_ = false;
};

} // namespace glyphora
