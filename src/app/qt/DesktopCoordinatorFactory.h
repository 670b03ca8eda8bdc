#pragma once
// The coordinator's factory on the desktop: alerts as message boxes on the
// window each member belongs to, and the main window.

#include "app/CoordinatorFactory.h"
#include "app/qt/DesktopFileCommands.h"
#include "fileops/qt/ExportChooser.h"
#include "app/qt/ImportChooser.h"
#include "app/qt/MainViewDrops.h"
#include "app/qt/ShellMainWindow.h"
#include "app/qt/SidebarAppBridge.h"
#include "app/qt/SidebarPane.h"
#include "app/qt/ToolbarTagDrop.h"
#include "app/qt/DebugMenu.h"
#include "settings/qt/PreferencesWindowController.h"

#include <QPointer>
#include "app/qt/ToolbarSearch.h"
#include "window/MainViewTitle.h"
#include "window/OverviewLoader.h"

#include <filesystem>
#include <functional>

#include <memory>

namespace glyphora {

class AppCoordinator;
class DuplicateFinder;
class FamilyEditor;
class HelpCenter;
class MainContentDelegate;

class PairingStudio;
class ThemeManager;

class DesktopCoordinatorFactory final : public CoordinatorFactory {
public:
    DesktopCoordinatorFactory();
    ~DesktopCoordinatorFactory() override;

    std::shared_ptr<Alerting> makeAlerter(AlertWindow window) override;
    void setCoordinator(std::weak_ptr<AppCoordinator> coordinator) override
    {
        coordinator_ = std::move(coordinator);
        *restoreCoordinator_ = coordinator_;
    }
    // The pairing studio's member owns the program's PairingStudio.
    std::shared_ptr<FontWindowMember> makeFontWindowMember(AlertWindow window, std::shared_ptr<Alerting> alerter,
                                                           std::shared_ptr<FontDelegate> fontDelegate) override;
    // Made once; later calls return the same window.
    std::shared_ptr<MainWindowPresenting> makeMainWindow() override;
    // The one router of the main window's content; later calls return it.
    std::shared_ptr<Router> makeRouter() override;
    // The font overview over the library, shown by the router's root screen.
    std::shared_ptr<OverviewMember> makeOverviewCoordinator(std::shared_ptr<Router> router,
                                                                 std::shared_ptr<MainStorage> storage,
                                                                 std::shared_ptr<FontDelegate> fontDelegate) override;

    // The font request socket of the user's runtime folder.
    std::shared_ptr<FontRequestService> makeFontRequestService(FontRequestService::ActivationHandler onActivate) override;

    // Kept for the sidebar.
    std::shared_ptr<TagStorage> makeTagStorage(const PersistentStore::Store& store) override;
    // The desktop's file manager over D-Bus (else xdg-open, else an alert
    // naming the folder), unless another revealer was set.
    std::shared_ptr<ItemRevealing> makeItemRevealer() override;
    // Where every reveal of the program goes (tests record them); set before
    // the coordinator starts.
    void setItemRevealer(std::shared_ptr<ItemRevealing> revealer) { revealer_ = std::move(revealer); }
    // The sidebar's outline goes into the main window's sidebar pane.
    std::shared_ptr<SidebarMember> makeSidebarCoordinator(std::shared_ptr<MainStorage> storage,
                                                               std::shared_ptr<FontDelegate> fontDelegate) override;

    // The main window's split view, sidebar and drop sink during font drags.
    std::shared_ptr<DragTrackingViews> makeDragTrackingViews() override;
    // The ids of the program's own font drags.
    std::function<std::vector<std::string>(std::int64_t session)> makeDraggedFontIDsReader() override;

    const std::shared_ptr<ShellMainWindow>& mainWindow() const { return mainWindow_; }
    // The help and About windows of the Help menu; none before the main window.
    HelpCenter* helpCenter() const { return helpCenter_.get(); }
    SidebarPane* sidebarPane() const { return sidebarPane_; }
    // What the sidebar's coordinator asks of the program; none before the sidebar is made.
    SidebarAppBridge* sidebarBridge() const { return sidebarBridge_.get(); }
    // The toolbar's tag drop target; none before the sidebar is made.
    ToolbarTagDrop* toolbarDrop() const { return toolbarDrop_.get(); }
    // The toolbar's search field over the overview; none before the overview is made.
    ToolbarSearch* toolbarSearch() const { return search_.get(); }
    // The program's theme manager: the main window follows its changes.
    void setThemeManager(std::shared_ptr<ThemeManager> manager) { themeManager_ = std::move(manager); }
    // Where the window's Quit goes (the life cycle's quit request).
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }
    // The restore of opened, dropped and picked backups: the one set here, or
    // else the backup importer over this factory's coordinator.
    void setBackupRestorer(std::function<void(const std::filesystem::path&)> restore) { restoreBackup_ = std::move(restore); }
    std::function<void(const std::filesystem::path&)> backupRestorer();
    std::function<void(const std::filesystem::path&)> makeBackupRestorer() override { return backupRestorer(); }
    // The main window as the scripted interface driver plays it.
    std::shared_ptr<ScriptedWindow> makeScriptedWindow() override;
    // What the Debug menu's demonstration item runs (the application
    // delegate's debugUI); read when the item is chosen.
    void setDebugUIHandler(std::function<void()> handler) { debugUI_ = std::move(handler); }
    // The Debug menu of the main window; none before the window is made.
    DebugMenu* debugMenu() const { return debugMenu_; }

    // Joins the coordinator's imports and exports to the views: the import
    // and export menus in File, drops on the main view, the relink panel, the
    // drop message and the sidebar's file and folder commands.
    void connectImports(const std::shared_ptr<AppCoordinator>& coordinator);
    // "Settings…" opens the settings window: General, Library (its sources
    // through the import chooser), Activation (switching programs through the
    // coordinator) and Backup.
    void connectSettings(const std::shared_ptr<AppCoordinator>& coordinator);
    PreferencesWindowController* settingsWindow() const { return settingsWindow_; }
    ImportChooser* importChooser() const { return importChooser_; }
    MainViewDrops* mainViewDrops() const { return drops_; }
    // The title strip's message for a drag of files over the window.
    static ImportDraggingType importDraggingType(ImportDropHandler::DraggingType type);
    // The File menu's export submenu; none before connectImports().
    ExportChooser* exportChooser() const { return exportChooser_; }

    // The family editor that Manage Families and Edit Families open; none
    // before the font windows are installed.
    FamilyEditor* familyEditor() const { return familyEditor_.get(); }
    // The duplicates window's opener that Find Duplicates calls; none before
    // the font windows are installed.
    DuplicateFinder* duplicateFinder() const { return duplicateFinder_.get(); }

private:
    // The sidebar's Import submenu opens the import chooser's sources, once
    // both are there.
    void joinSidebarImports();
    // The windows the font menus open: the compare bar of the main window's
    // toolbar for Compare, the pairing studio (pairFonts) and the family
    // editor (editFamilies).
    void installFontWindows(const std::shared_ptr<FontDelegate>& fonts);
    // The font menus' Preview submenu: the main window's sample texts, and
    // "Adjust Preview..." for the window in front.
    void installPreviewChoices(FontDelegate& delegate);
    // Find Duplicates: one duplicates window whose removals go through the
    // font delegate of the coordinator's duplicate finder (its alerts are
    // sheets on that window), or `delegate` without a coordinator.
    void installDuplicateFinder(const std::shared_ptr<FontDelegate>& delegate);
    // The coordinator's pairing studio, made on first use; none once the coordinator is gone.
    PairingStudio* pairingStudio() const;
    // What a new pairing window starts from: the main toolbar's display
    // configuration (its features, fallback and options).
    DisplayConfig toolbarDisplayConfig() const;

    // Why an overview list is empty: a remote location's failed sync, or the
    // search that hides the source's fonts.
    OverviewLoader::EmptyReasons emptyReasons(const std::shared_ptr<MainStorage>& storage);

    // The main content's new-tag, Quick Collection, family and pairing
    // actions, answered by the members this factory made.
    class MainContentAnswers;
    friend class MainContentAnswers;
    // Made in MainContentAnswers.cpp, the one file that needs their class.
    std::unique_ptr<MainContentDelegate> makeContentAnswers();

    std::shared_ptr<Router> router_;
    // Goes after the window, which holds it weakly (the destructor unsets it).
    std::unique_ptr<MainContentDelegate> contentAnswers_;
    std::shared_ptr<ShellMainWindow> mainWindow_;
    // Goes before the window, whose toolbar holds its field.
    std::unique_ptr<ToolbarSearch> search_;
    std::function<void()> quit_;
    std::function<void()> debugUI_;
    // Owned by the main window.
    QPointer<DebugMenu> debugMenu_;
    // The library the overview shows, for the script's name lookup.
    std::weak_ptr<MainStorage> storage_;
    std::shared_ptr<TagStorage> tagStorage_;
    std::weak_ptr<OverviewCoordinator> overview_;
    std::shared_ptr<SidebarAppBridge> sidebarBridge_;
    std::weak_ptr<SidebarCoordinator> sidebar_;
    std::shared_ptr<ToolbarTagDrop> toolbarDrop_;
    // Owned by the sidebar pane's widget.
    QPointer<SidebarPane> sidebarPane_;
    std::shared_ptr<ThemeManager> themeManager_;
    std::shared_ptr<FamilyEditor> familyEditor_;
    std::shared_ptr<DuplicateFinder> duplicateFinder_;
    QPointer<ImportChooser> importChooser_;
    std::function<void(const std::filesystem::path&)> restoreBackup_;
    QPointer<MainViewDrops> drops_;
    std::shared_ptr<DesktopFileCommands> fileCommands_;
    std::shared_ptr<OverviewTargetFonts> targetFonts_;
    QPointer<ExportChooser> exportChooser_;
    std::shared_ptr<ItemRevealing> revealer_;
    std::shared_ptr<ItemRevealing> desktopRevealer_;
    std::unique_ptr<HelpCenter> helpCenter_;
    QPointer<PreferencesWindowController> settingsWindow_;
    std::weak_ptr<AppCoordinator> coordinator_;
    // The coordinator as the restore finds it, also when the restore was made first.
    std::shared_ptr<std::weak_ptr<AppCoordinator>> restoreCoordinator_ = std::make_shared<std::weak_ptr<AppCoordinator>>();
};

} // namespace glyphora
