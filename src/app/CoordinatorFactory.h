#pragma once
// Makes the members of the coordinator. The coordinator decides when each is
// built and wires them; the factory only makes them, so that the views give
// it real windows and alerts and tests see what is built when. The members
// are the coordinator's records of them (CoordinatorMembers.h).
// Main thread only.

#include "app/CoordinatorMembers.h"
#include "app/DragTracker.h"
#include "app/UIController.h"
#include "integration/SystemAutoActivator.h"
#include "library/TagStorage.h"
#include "platform/facilities/desktop/ItemRevealing.h"
#include "storage/migrations/PersistentStore.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace glyphora {

class AppCoordinator;

// The files a font request would have to register: the activation's own
// sorting (repeated files, files already active and losing duplicates left
// out), without registering anything.
SystemAutoActivator::FilesToRegister activationFilesToRegister(std::shared_ptr<Activator> activator);

class CoordinatorFactory {
public:
    // The window on which a member's alerts appear.
    enum class AlertWindow {
        mainWindow,
        keyWindow,       // whichever of the program's windows has the focus
        duplicateFinder, // the member's own window, none while it is closed
        familyEditor,
        pairingStudio,   // the studio window that has the focus
    };

    virtual ~CoordinatorFactory() = default;

    // The views' parts.
    virtual std::shared_ptr<Alerting> makeAlerter(AlertWindow window) = 0;
    // None where the program runs without views.
    virtual std::shared_ptr<MainWindowPresenting> makeMainWindow() = 0;

    // The tag storage over the opened store's repositories.
    virtual std::shared_ptr<TagStorage> makeTagStorage(const PersistentStore::Store& store);
    // The activation service over the store's bookmarks and the system's font registry.
    virtual std::shared_ptr<Activator> makeActivator();
    // None when the program cannot serve automatic activation. The fonts it
    // finds are activated for the session through the font delegate; the
    // System activator answers through the font request service, when there
    // is one.
    virtual std::shared_ptr<AutoActivationManager> makeAutoActivator(std::shared_ptr<FontDelegate> fontDelegate,
                                                                     std::shared_ptr<Activator> activator,
                                                                     std::shared_ptr<FontRequestService> fontRequests);
    // The font request socket, not yet opened; none where the program serves
    // no socket (the base factory, for tests).
    virtual std::shared_ptr<FontRequestService> makeFontRequestService(FontRequestService::ActivationHandler onActivate);
    virtual std::shared_ptr<FontDelegate> makeFontDelegate(std::shared_ptr<MainStorage> storage,
                                                           std::shared_ptr<Alerting> alerter,
                                                           std::shared_ptr<Activator> activator);

    virtual std::shared_ptr<Router> makeRouter();
    virtual std::shared_ptr<MainWindowMember> makeMainWindowController();
    virtual std::shared_ptr<MainViewMember> makeMainViewController(std::shared_ptr<Router> router);
    virtual std::shared_ptr<SplitViewMember> makeSplitViewController(std::shared_ptr<SidebarMember> sidebar,
                                                                         std::shared_ptr<MainViewMember> content);
    virtual std::shared_ptr<SidebarMember> makeSidebarCoordinator(std::shared_ptr<MainStorage> storage,
                                                                       std::shared_ptr<FontDelegate> fontDelegate);
    virtual std::shared_ptr<OverviewMember> makeOverviewCoordinator(std::shared_ptr<Router> router,
                                                                         std::shared_ptr<MainStorage> storage,
                                                                         std::shared_ptr<FontDelegate> fontDelegate);
    // The duplicate finder, family editor, pairing studio and the main
    // menu's font entries.
    // Told once, when the coordinator that uses this factory is made; the
    // views reach its members (the pairing studio) through it.
    virtual void setCoordinator(std::weak_ptr<AppCoordinator> coordinator) { (void)coordinator; }
    virtual std::shared_ptr<FontWindowMember> makeFontWindowMember(AlertWindow window,
                                                                   std::shared_ptr<Alerting> alerter,
                                                                   std::shared_ptr<FontDelegate> fontDelegate);
    // The import chooser, the import drop handler and the export chooser.
    virtual std::shared_ptr<AlertingMember> makeAlertingMember(std::shared_ptr<Alerting> alerter);
    // What font drags change in the main window, with the reader of a drag
    // session's font ids; none (the default) where the program runs without views.
    virtual std::shared_ptr<DragTrackingViews> makeDragTrackingViews() { return nullptr; }
    virtual std::function<std::vector<std::string>(std::int64_t session)> makeDraggedFontIDsReader() { return {}; }
    // The main window as the scripted interface driver plays it; none (the
    // default) where the program runs without views.
    virtual std::shared_ptr<ScriptedWindow> makeScriptedWindow() { return nullptr; }
    // Shows items in the desktop's file manager; none where the program runs without views.
    virtual std::shared_ptr<ItemRevealing> makeItemRevealer() { return nullptr; }
    // Restores a backup document that was dropped or picked, after its
    // confirmation; none (the default) where the program runs without views.
    virtual std::function<void(const std::filesystem::path&)> makeBackupRestorer() { return {}; }
};

} // namespace glyphora
