#include "ui/controls/qt/AccessingPathControl.h"

#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace glyphora {

AccessingPathControl::AccessingPathControl(QWidget* parent, std::shared_ptr<FileAccessor> accessor)
    : QWidget(parent), hold_(std::move(accessor))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new QToolButton(this);
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button_->setIconSize(QSize(16, 16));
    layout->addWidget(button_);
    connect(button_, &QToolButton::clicked, this, &AccessingPathControl::showMenu);

    chooseFolder = [this](const std::filesystem::path& start) -> Folder {
        QFileDialog panel(window(), uiText("import.google.location.title",
                                           "Select an empty folder to store the Google Fonts library.",
                                           "Message of the folder panel of the Google Fonts destination"));
        panel.setFileMode(QFileDialog::Directory);
        panel.setOption(QFileDialog::ShowDirsOnly);
        panel.setDirectory(pathToQString(start));
        panel.setLabelText(QFileDialog::Accept,
                           uiText("import.google.button", "Choose Folder", "Button of the folder panel"));
        if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
            return std::nullopt;
        return pathFromQString(panel.selectedFiles().front());
    };
    refreshLook();
}

QString AccessingPathControl::warningText()
{
    return uiText("import.google.notEmpty", "Selected folder is not empty!", "Menu row warning of the destination");
}

QString AccessingPathControl::warningToolTip()
{
    return uiText("import.google.notEmpty.tooltip", "The selected folder is not empty. Files may get overwritten.",
                  "Tool tip of the destination warning");
}

void AccessingPathControl::setUrl(const Folder& folder)
{
    const bool changed = folder != hold_.folder();
    hold_.set(folder);
    updateFolderWarning();
    if (changed)
        emit urlChanged();
}

void AccessingPathControl::updateFolderWarning()
{
    warning_ = isSuitable ? !isSuitable(url()) : false;
    refreshLook();
}

void AccessingPathControl::refreshLook()
{
    const Folder& folder = url();
    if (!folder) {
        button_->setText(uiText("import.google.noFolder", "No Folder", "Destination control without a folder"));
        button_->setIcon(QIcon());
    } else {
        QString shown = pathToQString(*folder);
        const QString home = QDir::homePath();
        if (shown.startsWith(home + "/"))
            shown = "~" + shown.mid(home.size());
        button_->setText(shown);
        button_->setIcon(style()->standardIcon(warning_ ? QStyle::SP_MessageBoxWarning : QStyle::SP_DirIcon));
    }
    const QString tip = warning_ ? warningToolTip() : QString();
    setToolTip(tip);
    button_->setToolTip(tip);
}

QMenu* AccessingPathControl::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setToolTipsVisible(true);
    QAction* choose = menu->addAction(uiText("import.google.choose", "Choose…", "Destination menu row that opens the folder panel"));
    connect(choose, &QAction::triggered, this, [this] {
        const Folder start = url() ? url() : (defaultFolder ? defaultFolder() : std::nullopt);
        if (!chooseFolder)
            return;
        if (Folder chosen = chooseFolder(start.value_or(pathFromQString(QDir::homePath()))))
            setUrl(chosen);
    });
    const Folder fallback = defaultFolder ? defaultFolder() : std::nullopt;
    if (fallback && fallback != url()) {
        QAction* item = menu->addAction(uiText("import.google.default", "Select Default Folder",
                                               "Destination menu row that shows the default folder"));
        connect(item, &QAction::triggered, this, &AccessingPathControl::chooseDefaultFolder);
    }
    if (warning_) {
        QAction* item = menu->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), warningText());
        item->setEnabled(false);
        item->setToolTip(warningToolTip());
    }
    if (const Folder& folder = url()) {
        menu->addSeparator();
        // The shown folder, then each folder above it up to the root.
        std::filesystem::path at = *folder;
        while (true) {
            const QString name = at.has_filename() ? pathToQString(at.filename()) : pathToQString(at);
            QAction* item = menu->addAction(style()->standardIcon(QStyle::SP_DirIcon), name);
            connect(item, &QAction::triggered, this, [this, at] { choosePathItem(at); });
            if (at == *folder && warning_)
                item->setToolTip(warningToolTip());
            if (!at.has_relative_path() || at.parent_path() == at)
                break;
            at = at.parent_path();
        }
    }
    return menu;
}

void AccessingPathControl::showMenu()
{
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(button_->mapToGlobal(QPoint(0, button_->height())));
}

void AccessingPathControl::chooseDefaultFolder()
{
    setUrl(defaultFolder ? defaultFolder() : std::nullopt);
}

void AccessingPathControl::choosePathItem(const std::filesystem::path& folder)
{
    if (url() && folder == *url()) {
        hold_.set(url());
        updateFolderWarning();
        return;
    }
    if (!chooseFolder)
        return;
    if (Folder chosen = chooseFolder(folder))
        setUrl(chosen);
}

} // namespace glyphora
