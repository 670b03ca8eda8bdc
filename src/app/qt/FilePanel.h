#pragma once
// The folder panels: a non-native folder dialog that asks the user to choose
// folders (or confirm one known folder) and reports them with the folder
// options of its accessory, and a plain folder chooser. A panel is window
// modal on a visible window, else application modal, and never blocks the
// caller: completions come on the main queue after the call returned.
//
// Two accessories ride in the dialog below its file list: the import options
// (include subfolders, skip hidden files; Linux has no packages, so that
// option is not offered and only travels with the folder), which show hidden
// files as soon as skipping them is off; and a message with an optional help
// button that restricts the dialog to the known folder and the folders
// leading to it.

#include "locations/FileAccessRequesting.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace glyphora {

// What the panel reads back once it closed.
class DirectoryOptionsGetter {
public:
    virtual ~DirectoryOptionsGetter() = default;
    virtual DirectoryOptions options() const = 0;
};

class FilePanelAccessoryView final : public QWidget, public DirectoryOptionsGetter {
    Q_OBJECT
public:
    // Told the options at creation and after every click on a checkbox.
    FilePanelAccessoryView(DirectoryOptions options, std::function<void(DirectoryOptions)> onChangeOptions,
                           QWidget* parent = nullptr);
    DirectoryOptions options() const override;

    QCheckBox* recursiveCheckbox() const { return recursive_; }
    QCheckBox* skipHiddenCheckbox() const { return skipHidden_; }

private:
    QCheckBox* recursive_;
    QCheckBox* skipHidden_;
    bool skipsPackages_;
    std::function<void(DirectoryOptions)> onChangeOptions_;
};

class FilePanelAccessoryMessage final : public QWidget, public DirectoryOptionsGetter {
    Q_OBJECT
public:
    FilePanelAccessoryMessage(const QString& message, std::optional<std::filesystem::path> target,
                              DirectoryOptions options, std::optional<QUrl> help, QWidget* parent = nullptr);
    // The options it was given, whatever the user does.
    DirectoryOptions options() const override { return options_; }
    // The folders the dialog may show; empty restricts nothing.
    const std::vector<std::filesystem::path>& allowed() const { return allowed_; }
    bool allows(const std::filesystem::path& path) const;

private:
    DirectoryOptions options_;
    std::vector<std::filesystem::path> allowed_;
};

// Keeps only the allowed folders of a dialog's file system model.
class AllowedFoldersProxy final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    AllowedFoldersProxy(const FilePanelAccessoryMessage* message, QObject* parent);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QPointer<const FilePanelAccessoryMessage> message_;
};

class FilePanel final : public FileAccessRequesting {
public:
    // Panels are sheets on the window while it is visible.
    explicit FilePanel(QWidget* window = nullptr);

    void requestAccess(const FileAccessRequest& request, Completion completion) override;
    // Called only when the user confirmed a folder.
    void chooseDirectory(const QString& message, const QString& prompt,
                         std::function<void(std::filesystem::path)> completion);
    // For callers that run an open or save dialog of their own, once it has
    // finished with `result`: the completion gets the dialog's chosen path
    // when the user confirmed one, else none. It runs on the main queue,
    // never before this returned.
    static void handleSelection(int result, const QFileDialog& dialog,
                                std::function<void(std::optional<std::filesystem::path>)> completion);

    // The dialog of the last request, while it is open (for tests and shots).
    QFileDialog* openDialog() const { return dialog_; }

private:
    QFileDialog* makeDialog() const;
    QPointer<QWidget> window_;
    QPointer<QFileDialog> dialog_;
};

} // namespace glyphora
