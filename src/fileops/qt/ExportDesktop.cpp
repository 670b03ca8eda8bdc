#include "fileops/qt/ExportDesktop.h"

#include "platform/facilities/desktop/qt/FileManagerReveal.h"
#include "ui/base/qt/UiText.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace glyphora {

ExportAction::Desktop exportDesktop(QPointer<QWidget> window, std::shared_ptr<ItemRevealing> revealer)
{
    ExportAction::Desktop desktop;
    desktop.chooseDestination = [window](const std::string& prompt,
                                         std::function<void(std::filesystem::path)> completion) {
        auto* dialog = new QFileDialog(window.data());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(prompt));
        // Without it Qt titles a folder dialog "Find Directory".
        dialog->setWindowTitle(
            uiText("export.panel.title", "Export Fonts to a Folder", "Title of the folder dialog of an export"));
        dialog->setDirectory(QDir::homePath());
        if (window)
            dialog->setWindowModality(Qt::WindowModal);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [completion](const QString& folder) {
            completion(std::filesystem::path(QFile::encodeName(folder).toStdString()));
        });
        dialog->open();
    };
    // The exported files are shown selected in the file manager.
    desktop.reveal = [revealer = revealer ? std::move(revealer) : std::make_shared<FileManagerReveal>()](
                         const std::vector<std::filesystem::path>& files) {
        if (!files.empty())
            revealer->showItems(files);
    };
    return desktop;
}

} // namespace glyphora
