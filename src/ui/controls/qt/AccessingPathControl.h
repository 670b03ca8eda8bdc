#pragma once
// The destination folder of the remote location's set-up dialog: a button
// that shows the folder (its icon, its name and where it lies) and opens a
// menu to choose another folder, to go back to the default folder, or to go
// to a folder above the shown one. The control holds the folder it shows in
// the process's access registry and moves that hold with every change; its
// owner shows none before it goes. A folder that may not hold the remote
// location as it is shows a warning in place of the folder icon, in the
// tool tip and as a disabled menu row. Main thread.

#include "foundation/FolderHold.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

class QMenu;
class QToolButton;

namespace glyphora {

class AccessingPathControl : public QWidget {
    Q_OBJECT
public:
    using Folder = std::optional<std::filesystem::path>;

    explicit AccessingPathControl(QWidget* parent = nullptr,
                                  std::shared_ptr<FileAccessor> accessor = FileAccessor::shared());

    const Folder& url() const { return hold_.folder(); }
    // Shows the folder (none: nothing), moves the hold and judges the folder.
    void setUrl(const Folder& folder);

    // Asks the user for a folder, starting in the given one; none when
    // cancelled. By default a folder panel on this control's window.
    std::function<Folder(const std::filesystem::path& start)> chooseFolder;
    // The default folder, none when it cannot be had.
    std::function<Folder()> defaultFolder;
    // Whether the shown folder may hold the remote location as it is.
    std::function<bool(const Folder&)> isSuitable;

    bool showsWarning() const { return warning_; }
    // Judges the shown folder again and shows or clears the warning.
    void updateFolderWarning();
    // The menu as it would open now (owned by the caller).
    QMenu* makeMenu(QWidget* parent);
    // The menu's rows.
    void chooseDefaultFolder();
    // A row of a folder: the shown one applies the hold and the warning
    // again; another opens the folder panel there.
    void choosePathItem(const std::filesystem::path& folder);

    static QString warningText();
    static QString warningToolTip();

signals:
    void urlChanged();

private:
    void showMenu();
    void refreshLook();

    FolderHold hold_;
    QToolButton* button_ = nullptr;
    bool warning_ = false;
};

} // namespace glyphora
