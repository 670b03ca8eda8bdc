#pragma once
// "About Glyphora": the program's icon, name and version (the build's), the
// Qt it runs on, how it is updated, the folders where it keeps its data, and
// the licences of what it is built from (the shipped page licences.html of
// the help folder). Main thread only.

#include "support/HelpPages.h"

#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

class QLabel;

namespace glyphora {

class FolderBrowser;

class AboutWindow final : public QWidget {
public:
    struct Folder {
        QString title;
        std::filesystem::path path;
    };
    // The folders of the user's data, in the order the window lists them.
    static std::vector<Folder> dataFolders();

    explicit AboutWindow(std::filesystem::path helpFolder = HelpPages::folder());

    QLabel* versionLabel() const { return version_; }
    QLabel* updatesLabel() const { return updates_; }
    // One label per data folder, its path as its text.
    const std::vector<QLabel*>& folderLabels() const { return folderLabels_; }
    FolderBrowser* licences() const { return licences_; }

private:
    QLabel* version_;
    QLabel* updates_;
    std::vector<QLabel*> folderLabels_;
    FolderBrowser* licences_;
};

} // namespace glyphora
