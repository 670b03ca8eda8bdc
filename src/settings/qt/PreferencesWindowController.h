#pragma once
// The settings window: a tab bar of General, Library, Activation and Backup
// above the pane of the chosen tab. Each click on a tab makes that pane anew
// (its values read afresh) and fits the window to it, at least 600 wide,
// keeping the window's top edge where it is, with a short animation; never
// larger than the screen's room, where a pane too tall for it scrolls. Each
// time the window is activated the pane on show reads its values again. The
// window has a title and a close button only, and keeps its place in the
// preferences under "PreferenceWindow". Ctrl+Tab and Ctrl+Page Down show the
// next pane, Ctrl+Shift+Tab and Ctrl+Page Up the one before, coming round at
// the ends. Main thread.

#include "settings/LibrarySettingsModel.h"
#include "settings/RefreshableController.h"
#include "settings/qt/BackupSettingsController.h"
#include "settings/qt/PreferenceTabManager.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

namespace glyphora {

class FrameAutosave;
class ItemRevealing;
class ThemeManager;
namespace desktop {
class LoginItem;
}

// A pane made elsewhere, with what reads its values again.
struct HostedPane {
    QWidget* view = nullptr;
    std::function<void()> refresh;
};

// What the panes are made with; supplied by the application.
struct SettingsEnvironment {
    // Outlives the window.
    Preferences* prefs = nullptr;
    std::shared_ptr<ThemeManager> themes;
    std::shared_ptr<desktop::LoginItem> loginItem;
    LibrarySources librarySources;
    BackupSettingsModel::ExporterFactory makeExporter;
    BackupSettingsController::Restorer restoreBackup;
    std::shared_ptr<ItemRevealing> revealer;
    // The Activation pane; none shows an empty pane.
    std::function<HostedPane()> makeActivationPane;
};

class PreferencesWindowController final : public QMainWindow, public PreferenceTabManagerDelegate {
public:
    static constexpr int minimumWidth = 600;
    static constexpr const char* frameAutosaveName = "PreferenceWindow";

    explicit PreferencesWindowController(SettingsEnvironment environment, QWidget* parent = nullptr);

    // Tests: the resize animation's length in milliseconds (0: at once).
    static void setAnimationDuration(int milliseconds);

    // The settings command: makes the selected tab's pane anew, then shows,
    // raises and activates the window.
    void showWindow();

    // Shows the pane of a tab (PreferenceTabManagerDelegate).
    void show(const std::string& identifier) override;
    using QMainWindow::show;

    // A new pane for a tab identifier; an empty pane for any other.
    QWidget* controller(const std::string& identifier);

    PreferenceTabManager& tabManager() { return *tabManager_; }
    QWidget* currentController() const { return currentController_; }
    // Where the window goes after the last switch (its frame once the animation ends).
    QRect targetGeometry() const { return targetGeometry_; }

protected:
    bool event(QEvent* event) override;

private:
    void setUpFrame();
    void fitToPane();

    SettingsEnvironment environment_;
    PreferenceTabManager* tabManager_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QPointer<QWidget> currentController_;
    QRect targetGeometry_;
    // A child of the window.
    FrameAutosave* frame_ = nullptr;
    // The resize to the pane while it runs.
    QPointer<QPropertyAnimation> animation_;
};

} // namespace glyphora
