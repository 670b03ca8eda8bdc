#pragma once
// The import menus and their actions: "Fonts from Folder..." asks for
// folders in a folder panel and imports each as a location; "Font Files..."
// asks for font files and imports them as dropped files; the Font Book
// item turns the system's fonts on or off as a source, or shows its hidden
// sidebar entry again; the Google Fonts item sets the remote location up
// through the sync options dialog, or removes it. The File menu's copy is installed once and refreshes
// its marks every time it opens; the sidebar's copy is built fresh for each
// context menu. Also the relink panel of a location whose folder moved.
// Main thread.

#include "import/ImportSources.h"
#include "foundation/Alerting.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace glyphora {

class FileAccessRequesting;
class MainMenu;
class RemoteConfigurator;

class ImportChooser final : public QObject {
    Q_OBJECT
public:
    // The panel for one request, on the window.
    using PanelFactory = std::function<std::shared_ptr<FileAccessRequesting>(QWidget* window)>;
    // What a file dialog asks for: existing files matching the name filters.
    struct FileChoice {
        QString title;
        QStringList nameFilters;
        bool multiple = false;
    };
    // Asks for files on the window without blocking; `chosen` runs only
    // when the user confirmed files.
    using FileChooser = std::function<void(QWidget* window, const FileChoice& choice,
                                           std::function<void(std::vector<std::filesystem::path>)> chosen)>;

    ImportChooser(std::weak_ptr<ImportHandler> handler, std::function<QWidget*()> window,
                  std::shared_ptr<Alerting> alerter, PanelFactory panels = nullptr, QObject* parent = nullptr);

    // A new menu; live menus refresh their marks as they open.
    QMenu* makeMenu(bool live, bool withTags, QWidget* parent = nullptr);
    // Into File > Add Fonts, once; the item is enabled from then on.
    void installFileMenu(MainMenu& menu);

    void importDirectory();
    // Asks for font files and hands them to the handler.
    void importFiles();
    // The menu item: shows the system fonts' hidden sidebar row again while
    // the source is on, else toggles the source.
    void onToggleFontBook();
    // Removes the source (after the question) when it is on, else turns it
    // on; what the Settings switch calls. `done` runs once the change has
    // been made or was cancelled. The question shows on `alerter`'s window
    // (the main window's when none): the window where the user asked.
    void toggleFontBook(std::function<void()> done = nullptr, std::shared_ptr<Alerting> alerter = nullptr);
    // Imports another font manager's sets of the kind named in the menu item.
    void extractTags(const std::string& kind);
    // Asks for a backup file and hands it to the restorer.
    void importBackup();
    void setBackupRestorer(std::function<void(const std::filesystem::path&)> restore) { restoreBackup_ = std::move(restore); }
    // The file dialog of the font files and backup items (a window-modal
    // file dialog by default).
    void setFileChooser(FileChooser chooser);
    // Removes the remote location, or asks for its options when there is none.
    void toggleGoogle(std::function<void()> done = nullptr);
    // The sync options dialog on the window; the completion learns whether a
    // folder was handed over to be imported.
    void presentSyncOptions(std::function<void(bool)> completion = nullptr);
    void setRemoteConfigurator(std::shared_ptr<RemoteConfigurator> configurator);
    const std::shared_ptr<RemoteConfigurator>& remoteConfigurator() const { return remoteConfigurator_; }
    // Removes a source of the library (Font Book, a remote location) after
    // the user confirmed it on `alerter`'s window (the main window's when none).
    void removeSource(const Tag& tag, std::function<void()> done = nullptr,
                      std::shared_ptr<Alerting> alerter = nullptr);
    // Asks for the location's new folder, warning that fonts not found
    // there leave the library, and relinks it there.
    void relocate(const Tag& tag);
    // The recorded folder when it is still a folder, else the nearest folder
    // above it that is (the root at worst).
    static std::filesystem::path existingFolderAt(const std::filesystem::path& recorded);

    // Sets the marks of a menu's source items from the state now.
    static void updateMarks(QMenu& menu, const ImportSourcesState& state);
    // The source an item of a menu stands for.
    static ImportSourceItem::Action actionOf(const QAction& action);

private:
    void addItems(QMenu& menu, const std::vector<ImportSourceItem>& items);

    std::weak_ptr<ImportHandler> handler_;
    std::function<QWidget*()> window_;
    std::shared_ptr<Alerting> alerter_;
    PanelFactory panels_;
    FileChooser files_;
    std::function<void(const std::filesystem::path&)> restoreBackup_;
    std::shared_ptr<RemoteConfigurator> remoteConfigurator_;
};

} // namespace glyphora
