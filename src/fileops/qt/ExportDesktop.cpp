#include "fileops/qt/ExportDesktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QUrl>

namespace glyphora {

ExportAction::Desktop exportDesktop(QPointer<QWidget> window)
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
        dialog->setDirectory(QDir::homePath());
        if (window)
            dialog->setWindowModality(Qt::WindowModal);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [completion](const QString& folder) {
            completion(std::filesystem::path(QFile::encodeName(folder).toStdString()));
        });
        dialog->open();
    };
    // The file manager's own selection of several files goes through
    // platform/desktop's reveal once it is there; until then the folder that
    // holds the exported files opens (a URL, never a command line).
    desktop.reveal = [](const std::vector<std::filesystem::path>& files) {
        if (files.empty())
            return;
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(files.front().parent_path().c_str())));
    };
    return desktop;
}

} // namespace glyphora
