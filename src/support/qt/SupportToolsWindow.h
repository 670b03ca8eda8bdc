#pragma once
// The support tools: one small window of repair tools, shown in place of the
// library when the program starts with --support-tools (or Alt held, on X11).
// The three destructive tools ask first; only the first button goes on.
// Main thread only.

#include "window/MainWindowPresenting.h"
#include "platform/facilities/desktop/ItemRevealing.h"
#include "storage/DatabaseConfiguration.h"
#include "support/SupportTools.h"
#include "support/qt/TagBackupTool.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

class QAction;
class QPushButton;
class QCheckBox;
class QLabel;

namespace glyphora {

class Alerting;

class SupportToolsWindow final : public QWidget, public MainWindowPresenting {
public:
    struct Tools {
        // Writes a tag backup, choosing its file in the given window: the
        // library's, through the backup save panel, unless replaced.
        std::function<void(QWidget* window)> backup = [](QWidget* window) { createTagBackup(window); };
        // "Show Data Folder" selects this folder in the file manager;
        // without a folder (or a revealer) it says the folder is unavailable.
        std::filesystem::path configFolder;
        std::shared_ptr<ItemRevealing> revealer;
        std::function<void()> sendIssueReport;
        // Starts a new instance of the program; false when it could not.
        std::function<bool()> launchApp;
        std::function<void()> quit;
        std::shared_ptr<ProcessRunning> processes = std::make_shared<ProcessRunner>();
        // The library store, whose file and companions "Reset Database" deletes.
        std::filesystem::path store;
        // Whether Alt is held as a confirmation is answered.
        std::function<bool()> altHeld;
        // The library store's own configuration, which the integrity check
        // opens; asked for only when the check runs.
        std::function<DatabaseConfiguration()> library;
    };

    explicit SupportToolsWindow(Tools tools, std::shared_ptr<Alerting> alerts = nullptr);

    void setContentSize(int width, int height) override;
    void center() override;
    void setFrameAutosaveName(const std::string&) override {}
    void showWindow() override;

    QLabel* iconLabel() const { return icon_; }
    QLabel* warningLabel() const { return warning_; }
    QPushButton* backupButton() const { return backup_; }
    QPushButton* showConfigButton() const { return showConfig_; }
    QPushButton* resetSettingsButton() const { return resetSettings_; }
    QPushButton* resetDatabaseButton() const { return resetDatabase_; }
    QPushButton* clearCacheButton() const { return clearCache_; }
    QCheckBox* debugCheckbox() const { return debug_; }
    QPushButton* reportButton() const { return report_; }
    QPushButton* launchButton() const { return launch_; }
    // The integrity check has no button: its key is Ctrl+Shift+I.
    QAction* integrityCheckAction() const { return integrityCheck_; }
    // Repairs the library's tags and reports the outcome in an alert.
    void checkIntegrity();
    // "Show Data Folder": the folder in the file manager, or an alert
    // naming it when it cannot be shown.
    void showConfigDirectory();
    // The alert that says the folder cannot be shown, with its path.
    void reportFolderUnavailable(const std::filesystem::path& folder);

private:
    void confirm(const char* tool, std::function<void()> work);
    void doClearFontCache(bool clearSystem);
    void launchApp();

    Tools tools_;
    std::shared_ptr<Alerting> alerts_;
    // Where long work shows its progress: the alerts given, else a sheet on
    // this window (the alerts of this window have no window to carry them).
    std::shared_ptr<Alerting> progressSheets_;
    QLabel* icon_;
    QLabel* warning_;
    QPushButton* backup_;
    QPushButton* showConfig_;
    QPushButton* resetSettings_;
    QPushButton* resetDatabase_;
    QPushButton* clearCache_;
    QCheckBox* debug_;
    QPushButton* report_;
    QPushButton* launch_;
    QAction* integrityCheck_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace glyphora
