#pragma once
// The composition root of the library window. Creating it opens the library
// store and builds the storage facade and the storage manager; every other
// member is built on first use, once, and kept until the coordinator ends
// (asking for a member that needs another builds that one first). start()
// assembles the main window and starts the synchronisation of the locations
// and font activation; shouldAppTerminate() runs the termination clean-up
// with a fallback that ends the program 5 s after the request at the latest.
//
// Everything runs on the main thread, except didSynchronize(), which the
// storage manager calls on its queue: the members it uses (the activator and
// the alerter) are built on the main thread before the synchronisation starts.

#include "integration/ActivationSettings.h"
#include "app/AppManager.h"
#include "app/CoordinatorFactory.h"
#include "app/CoordinatorMembers.h"
#include "app/DragTracker.h"
#include "app/LocationFlows.h"
#include "exchange/PreparedAutoBackup.h"
#include "remote/RemoteImporter.h"
#include "import/ImportSources.h"
#include "foundation/Promise.h"
#include "locations/StorageManager.h"
#include "base/notify/NotificationCenter.h"
#include "ui/timing/TimedQueue.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class AppCoordinator final : public AppManager,
                             public StorageDelegate,
                             public ImportDropHandler::Delegate,
                             public ImportHandler,
                             public RemoteImporter,
                             public AutoActivationEnabling,
                             public std::enable_shared_from_this<AppCoordinator> {
public:
    static constexpr const char* appReadyNotification = "appReadyNotification";
    static constexpr const char* appTerminationCleanupNotification = "appTerminationCleanupNotification";
    static constexpr int initialWidth = 880;
    static constexpr int initialHeight = 750;
    static constexpr const char* frameAutosaveName = "MainWindow";
    static constexpr std::chrono::seconds terminationTimeout{5};
    // The same while the start-up synchronisation or the sidebar's first
    // fill has not ended: a window closed during the start ends the program
    // within two seconds.
    static constexpr std::chrono::milliseconds startTerminationTimeout{1500};
    // The longest the automatic backup at quit waits for the library writes
    // queued before the quit.
    static constexpr std::chrono::milliseconds quitBackupWait{1000};

    struct Environment {
        std::shared_ptr<CoordinatorFactory> factory;
        // Opens the library store; throws Error<PersistentStore::StoreError>.
        // By default the program's one store.
        std::function<std::unique_ptr<PersistentStore::Store>()> openStore;
        // The storage manager's collaborators (by default the program's own)
        // and its queue (by default the process's storage queue).
        std::function<StorageManager::Services()> storageServices;
        std::optional<DispatchQueue> storageQueue;
        // The main queue on its clock: the termination fallback waits on it.
        std::shared_ptr<TimedQueue> mainQueue;
        // Writes the automatic backup at quit; throws what the backup
        // exporter throws (the program writes a whole-library backup). None writes no backup.
        std::function<void()> autoBackup;
        // Runs the automatic backup away from the main thread, so that the
        // windows keep answering while it reads the library and writes its
        // file; by default on the process's concurrent pool.
        std::function<void(std::function<void()>)> runBackup;
        // The automatic backup kept ready while the program runs, made from
        // these services once the start-up synchronisation has ended
        // (exchange/PreparedAutoBackup): the quit then only writes it. It
        // takes the place of autoBackup.
        std::optional<exchange::PreparedAutoBackup::Services> preparedBackup;
        // How long the library stays unchanged before its document is made.
        std::chrono::milliseconds preparedBackupSettle{2000};
        // Where the coordinator posts and observes; the process-wide centre by default.
        NotificationCenter* center = nullptr;
    };

    // Opens the store and builds the storage facade and the storage manager.
    // Throws the store's Error<PersistentStore::StoreError>, or what the
    // storage manager throws when it cannot start; nothing is left built.
    static std::shared_ptr<AppCoordinator> make(Environment environment);
    // The program's automatic backup: the whole library's document, written
    // among the automatic backups (exchange/BackupExporter).
    static exchange::PreparedAutoBackup::Services libraryBackupServices();
    ~AppCoordinator() override;
    AppCoordinator(const AppCoordinator&) = delete;
    AppCoordinator& operator=(const AppCoordinator&) = delete;

    const std::shared_ptr<MainStorage>& storage() const { return storage_; }
    const std::shared_ptr<StorageManager>& storageManager() const { return storageManager_; }
    const std::shared_ptr<TagStorage>& tagStorage() const { return tagStorage_; }
    // The automatic backup kept ready; none without Environment::preparedBackup.
    const std::shared_ptr<exchange::PreparedAutoBackup>& preparedBackup() const { return preparedBackup_; }

    // --- Members built on first use
    std::shared_ptr<Router> router();
    std::shared_ptr<MainWindowMember> mainWindowController();
    std::shared_ptr<SplitViewMember> splitViewController();
    std::shared_ptr<MainViewMember> mainViewController();
    std::shared_ptr<SidebarMember> sidebarCoordinator();
    std::shared_ptr<OverviewMember> overviewCoordinator();
    std::shared_ptr<FontWindowMember> duplicateFinder();
    std::shared_ptr<FontWindowMember> familyEditor();
    std::shared_ptr<FontWindowMember> pairingStudio();
    std::shared_ptr<FontDelegate> makeFontDelegate(std::shared_ptr<Alerting> alerter);
    std::shared_ptr<FontDelegate> fontDelegate();
    std::shared_ptr<FontWindowMember> collectedDelegate();
    std::shared_ptr<Activator> activator();
    // None when it could not be built; a failed build is not retried.
    std::shared_ptr<AutoActivationManager> autoActivator();
    // The font request socket; none where the program serves none.
    std::shared_ptr<FontRequestService> fontRequests();
    // The Activation settings' switches: through the manager, when there is one.
    void setAutoActivation(bool enabled, const std::vector<ClientApp>& apps, std::function<void()> completion) override;
    std::shared_ptr<Alerting> alerter();
    std::shared_ptr<AlertingMember> importChooser();
    std::shared_ptr<ImportDropHandler> importDropHandler();
    std::shared_ptr<AlertingMember> exportChooser();
    // Imports, drops and the operations on locations.
    std::shared_ptr<LocationFlows> locationFlows();

    // --- AppManager
    bool isMainApp() const override { return true; }
    void start() override;
    void showMainWindow() override;
    TerminateReply shouldAppTerminate(std::function<void()> terminate) override;
    // Logs the count, counts access to every file and imports them after the
    // confirmation (LocationFlows); access is released when the import has ended.
    void open(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag) override;
    // A drop that left entries out: its import's report tells them.
    void openDropped(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag,
                     const DropLeftOut& leftOut) override;

    // --- Imports and locations (the import chooser, the drop handler, the sidebar)
    void importDirectory(const std::filesystem::path& url, DirectoryOptions options,
                         const std::optional<std::string>& name = std::nullopt) override;
    bool isImported(const Tag& tag) override;
    // The folder chosen for the remote catalogue becomes its location (LocationFlows).
    void importRemote(const Remote& remote, const std::filesystem::path& url) override;
    // Syncs the remote location again after its options changed; failures show the sync alerts.
    void refreshRemote(const Tag& location) override;
    // The system's fonts as a source (started, not awaited), then selected.
    void importFontBook() override;
    void setDraggingType(DraggingType type) override;
    Promise<ImportSummary> refresh(const Tag& sourceTag);
    void relocate(const Tag& tag, const std::filesystem::path& to) override;
    std::optional<std::filesystem::path> directoryURL(const Tag& tag) override;
    // Picked font files go the way of files dropped on the window.
    void importFiles(const std::vector<std::filesystem::path>& files) override;
    void revealInFinder(const Tag& directoryTag);

    // The clean-up at quit: the clean-up notification, auto activation
    // stopped, the quick collection saved, the automatic backup, and the
    // temporarily active fonts deactivated when the preference asks for it.
    // The backup runs through the environment's runBackup, the rest on the
    // main queue. `done` runs once, on the main queue, never before this
    // returns.
    void terminationCleanup(std::function<void()> done);

    // Starts the start-up synchronisation of the locations; the outcome is
    // logged (a failure also shown) on the main queue.
    Promise<Void> synchronize();
    void startActivation();
    void stopAutoActivation();

    // The drag tracking that start() registered for the font drag
    // notifications; none before start().
    DragTracker* dragTracker() const { return dragTracker_.get(); }
    // The main window for the scripted interface driver; none without views.
    std::shared_ptr<ScriptedWindow> scriptedWindow() { return factory_->makeScriptedWindow(); }

    // --- StorageDelegate (storage queue)
    void didSynchronize(const std::vector<std::string>& updated) override;

private:
    // The last step of the clean-up, on the main queue.
    void clearTemporaryActivations(std::function<void()> done);
    explicit AppCoordinator(Environment environment);
    NotificationCenter& center() const;
    std::shared_ptr<FontWindowMember> buildFontWindowMember(CoordinatorFactory::AlertWindow window);
    std::vector<std::string> enabledAutoActivationApps() const;
    // Observes the font drag notifications from any sender.
    void startDragTracking();

    Environment environment_;
    std::shared_ptr<CoordinatorFactory> factory_;
    std::shared_ptr<MainStorage> storage_;
    std::shared_ptr<TagStorage> tagStorage_;
    std::shared_ptr<StorageManager> storageManager_;
    std::shared_ptr<exchange::PreparedAutoBackup> preparedBackup_;

    std::shared_ptr<Router> router_;
    std::shared_ptr<MainWindowMember> mainWindowController_;
    std::shared_ptr<SplitViewMember> splitViewController_;
    std::shared_ptr<MainViewMember> mainViewController_;
    std::shared_ptr<SidebarMember> sidebarCoordinator_;
    std::shared_ptr<OverviewMember> overviewCoordinator_;
    std::shared_ptr<FontWindowMember> duplicateFinder_;
    std::shared_ptr<FontWindowMember> familyEditor_;
    std::shared_ptr<FontWindowMember> pairingStudio_;
    std::shared_ptr<FontDelegate> fontDelegate_;
    std::shared_ptr<FontWindowMember> collectedDelegate_;
    std::shared_ptr<Activator> activator_;
    std::optional<std::shared_ptr<AutoActivationManager>> autoActivator_;
    std::optional<std::shared_ptr<FontRequestService>> fontRequests_;
    std::shared_ptr<Alerting> alerter_;
    std::shared_ptr<AlertingMember> importChooser_;
    std::shared_ptr<ImportDropHandler> importDropHandler_;
    std::shared_ptr<AlertingMember> exportChooser_;
    std::shared_ptr<LocationFlows> locationFlows_;
    // From synchronize() until its end or failure arrives on the main queue.
    bool synchronizing_ = false;

    NotificationCenter::Token removedFontsObserver_;
    std::unique_ptr<DragTracker> dragTracker_;
    std::vector<NotificationCenter::Token> dragObservers_;
};

} // namespace glyphora
