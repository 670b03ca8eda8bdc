#include "app/AppCoordinator.h"
#include "base/dispatch/DispatchQueue.h"

#include "app/QuitEnd.h"
#include "app/StorageServices.h"
#include "exchange/BackupExporter.h"
#include "exchange/StorageBackup.h"
#include "fileops/DragStaging.h"
#include "fileops/TagDispatch.h"
#include "foundation/Error.h"
#include "foundation/FileAccessor.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Result.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchWorkItem.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "ui/drag/DragNotifications.h"

#include <system_error>

namespace glyphora {

namespace {

bool isOutOfSpace(const std::exception& error)
{
    if (const auto* failure = dynamic_cast<const std::system_error*>(&error))
        return failure->code() == std::errc::no_space_on_device;
    if (const auto* failure = dynamic_cast<const Error<exchange::BackupExporter::BackupError>*>(&error))
        return failure->code == exchange::BackupExporter::BackupError::outOfSpace;
    return false;
}

} // namespace

AppCoordinator::AppCoordinator(Environment environment)
    : environment_(std::move(environment)), factory_(environment_.factory)
{
}

AppCoordinator::~AppCoordinator() = default;

exchange::PreparedAutoBackup::Services AppCoordinator::libraryBackupServices()
{
    exchange::PreparedAutoBackup::Services services;
    services.document = [](bool pretty) { return exchange::StorageBackup().backup().encoded(pretty); };
    services.pretty = [] { return Preferences::shared().boolValue(Preferences::prettyTagExport()); };
    services.write = [](const std::string& document) {
        exchange::BackupExporter(false, std::make_shared<exchange::StorageBackup>()).autoBackup(document);
    };
    return services;
}

std::shared_ptr<AppCoordinator> AppCoordinator::make(Environment environment)
{
    if (!environment.openStore)
        environment.openStore = [] { return MainStorage::sharedPersistentStore().create(); };
    if (!environment.storageServices)
        environment.storageServices = makeStorageServices;
    if (!environment.mainQueue)
        environment.mainQueue = TimedQueue::main();
    if (!environment.runBackup)
        environment.runBackup = [](std::function<void()> work) { DispatchQueue::global().async(std::move(work)); };

    // Work on the storage and action queues holds the coordinator for a
    // moment through weak references. When the program quits meanwhile, such
    // a worker may drop the last reference: the coordinator, its windows and
    // their timers are then ended on the main thread, never on the worker.
    std::shared_ptr<AppCoordinator> coordinator(new AppCoordinator(std::move(environment)), [](AppCoordinator* ended) {
        if (DispatchQueue::main().isCurrent())
            delete ended;
        else
            DispatchQueue::main().async([ended] { delete ended; });
    });
    Environment& env = coordinator->environment_;
    if (env.preparedBackup) {
        coordinator->preparedBackup_ = exchange::PreparedAutoBackup::make(*env.preparedBackup, env.preparedBackupSettle);
        // The writes queued before the quit end first: they are in the
        // backup, and a document made before them is not taken for it.
        env.autoBackup = [prepared = coordinator->preparedBackup_] {
            prepared->writeAtQuit(quitend::drainWriteQueues(quitBackupWait));
        };
    }
    std::shared_ptr<PersistentStore::Store> store = env.openStore();
    coordinator->storage_ = MainStorage::make(store);
    coordinator->tagStorage_ = coordinator->factory_->makeTagStorage(*store);
    coordinator->storageManager_ = StorageManager::make(env.storageServices(), env.storageQueue);
    coordinator->storageManager_->setDelegate(std::weak_ptr<StorageDelegate>(coordinator));
    coordinator->factory_->setCoordinator(coordinator);
    return coordinator;
}

NotificationCenter& AppCoordinator::center() const
{
    return environment_.center ? *environment_.center : NotificationCenter::defaultCenter();
}

// --- Members built on first use

std::shared_ptr<Router> AppCoordinator::router()
{
    if (!router_)
        router_ = factory_->makeRouter();
    return router_;
}

std::shared_ptr<MainWindowMember> AppCoordinator::mainWindowController()
{
    if (!mainWindowController_)
        mainWindowController_ = factory_->makeMainWindowController();
    return mainWindowController_;
}

std::shared_ptr<MainViewMember> AppCoordinator::mainViewController()
{
    if (!mainViewController_) {
        auto controller = factory_->makeMainViewController(router());
        controller->delegate = weak_from_this();
        mainViewController_ = controller;
        // Its titles go to the main window's title bar.
        controller->display = mainWindowController();
    }
    return mainViewController_;
}

std::shared_ptr<SplitViewMember> AppCoordinator::splitViewController()
{
    if (!splitViewController_) {
        auto sidebar = sidebarCoordinator();
        splitViewController_ = factory_->makeSplitViewController(sidebar, mainViewController());
    }
    return splitViewController_;
}

std::shared_ptr<SidebarMember> AppCoordinator::sidebarCoordinator()
{
    if (!sidebarCoordinator_) {
        auto coordinator = factory_->makeSidebarCoordinator(storage_, fontDelegate());
        coordinator->delegate = weak_from_this();
        sidebarCoordinator_ = coordinator;
    }
    return sidebarCoordinator_;
}

std::shared_ptr<OverviewMember> AppCoordinator::overviewCoordinator()
{
    if (!overviewCoordinator_) {
        auto routes = router();
        overviewCoordinator_ = factory_->makeOverviewCoordinator(routes, storage_, fontDelegate());
    }
    return overviewCoordinator_;
}

std::shared_ptr<FontWindowMember> AppCoordinator::duplicateFinder()
{
    if (!duplicateFinder_)
        duplicateFinder_ = buildFontWindowMember(CoordinatorFactory::AlertWindow::duplicateFinder);
    return duplicateFinder_;
}

std::shared_ptr<FontWindowMember> AppCoordinator::familyEditor()
{
    if (!familyEditor_)
        familyEditor_ = buildFontWindowMember(CoordinatorFactory::AlertWindow::familyEditor);
    return familyEditor_;
}

std::shared_ptr<FontWindowMember> AppCoordinator::pairingStudio()
{
    if (!pairingStudio_)
        pairingStudio_ = buildFontWindowMember(CoordinatorFactory::AlertWindow::pairingStudio);
    return pairingStudio_;
}

std::shared_ptr<FontWindowMember> AppCoordinator::buildFontWindowMember(CoordinatorFactory::AlertWindow window)
{
    // Its own alerter, on its own window, and a font delegate that reports through it.
    auto alerts = factory_->makeAlerter(window);
    return factory_->makeFontWindowMember(window, alerts, makeFontDelegate(alerts));
}

std::shared_ptr<FontDelegate> AppCoordinator::makeFontDelegate(std::shared_ptr<Alerting> alerts)
{
    return factory_->makeFontDelegate(storage_, std::move(alerts), activator());
}

std::shared_ptr<FontDelegate> AppCoordinator::fontDelegate()
{
    if (!fontDelegate_) {
        auto alerts = alerter();
        fontDelegate_ = makeFontDelegate(alerts);
    }
    return fontDelegate_;
}

std::shared_ptr<FontWindowMember> AppCoordinator::collectedDelegate()
{
    if (!collectedDelegate_)
        collectedDelegate_ = buildFontWindowMember(CoordinatorFactory::AlertWindow::keyWindow);
    return collectedDelegate_;
}

std::shared_ptr<Activator> AppCoordinator::activator()
{
    if (!activator_)
        activator_ = factory_->makeActivator();
    return activator_;
}

std::shared_ptr<AutoActivationManager> AppCoordinator::autoActivator()
{
    if (!autoActivator_) {
        auto manager = factory_->makeAutoActivator(fontDelegate(), activator(), fontRequests());
        if (!manager)
            Support::logger().warning({"Could not get auto activation manager"});
        autoActivator_ = manager;
        // Refusals are told to the asking program on the socket's thread: the
        // manager answers them there, without the coordinator.
        if (auto requests = fontRequests(); requests && manager) {
            std::weak_ptr<AutoActivationManager> weakManager = manager;
            requests->setActivationCheck([weakManager](const std::optional<std::string>& app) {
                if (auto held = weakManager.lock())
                    return held->refusal(app);
                return std::optional<std::string>("automatic activation is off");
            });
            // The asking program hears which names the library has no font of.
            requests->setUnknownNames([weakManager](const std::vector<std::string>& names) {
                if (auto held = weakManager.lock())
                    return held->unknownNames(names);
                return std::vector<std::string>{};
            });
        }
    }
    return *autoActivator_;
}

std::shared_ptr<FontRequestService> AppCoordinator::fontRequests()
{
    if (!fontRequests_) {
        std::weak_ptr<AppCoordinator> weak = weak_from_this();
        fontRequests_ = factory_->makeFontRequestService(
            [weak](const std::vector<std::string>& names, const std::optional<std::string>& app) {
                auto self = weak.lock();
                if (!self)
                    return;
                if (auto manager = self->autoActivator())
                    manager->handleRequest(names, app);
            });
        // Until the manager exists, no program's activator runs.
        if (*fontRequests_)
            (*fontRequests_)->setActivationCheck([](const std::optional<std::string>&) {
                return std::optional<std::string>("automatic activation is off");
            });
    }
    return *fontRequests_;
}

void AppCoordinator::setAutoActivation(bool enabled, const std::vector<ClientApp>& apps,
                                       std::function<void()> completion)
{
    auto manager = autoActivator();
    if (!manager) {
        std::vector<std::string> names;
        for (const auto app : apps)
            names.push_back(rawValue(app));
        Support::logger().warning({"Could not access auto activator to enable", names, enabled});
        return;
    }
    if (enabled) {
        manager->enable(apps, true, std::move(completion));
        return;
    }
    AutoActivationStorage(Preferences::shared()).remove(apps);
    manager->applyEnabledApps();
    if (completion)
        completion();
}

std::shared_ptr<Alerting> AppCoordinator::alerter()
{
    if (!alerter_)
        alerter_ = factory_->makeAlerter(CoordinatorFactory::AlertWindow::mainWindow);
    return alerter_;
}

std::shared_ptr<AlertingMember> AppCoordinator::importChooser()
{
    if (!importChooser_)
        importChooser_ = factory_->makeAlertingMember(nullptr);
    return importChooser_;
}

std::shared_ptr<ImportDropHandler> AppCoordinator::importDropHandler()
{
    if (!importDropHandler_) {
        // A dropped backup goes to the views' restore; without views it is logged and left alone.
        importDropHandler_ = std::make_shared<ImportDropHandler>(
            std::weak_ptr<ImportDropHandler::Delegate>(shared_from_this()), FileAccessor::shared(),
            factory_->makeBackupRestorer());
    }
    return importDropHandler_;
}

std::shared_ptr<AlertingMember> AppCoordinator::exportChooser()
{
    if (!exportChooser_)
        exportChooser_ = factory_->makeAlertingMember(alerter());
    return exportChooser_;
}

// --- Start-up

void AppCoordinator::start()
{
    // Files staged for drags of an earlier run.
    DragStaging::clean();
    tagStorage_->createDefaultAppTags();
    // The restore after the synchronisation runs on the storage queue and
    // uses these two: they are built here, on the main thread, first.
    activator();
    alerter();
    synchronize();
    startActivation();

    // Fonts removed from the library (on any thread) leave the font cache on the main queue.
    std::weak_ptr<AppCoordinator> weak = weak_from_this();
    removedFontsObserver_ = center().addObserver(
        BookmarkRelationManager::didRemovedFonts, nullptr, [weak](const Notification& notification) {
            auto found = notification.userInfo.find(BookmarkRelationManager::idsKey);
            if (found == notification.userInfo.end())
                return;
            const auto* ids = std::get_if<std::vector<std::string>>(&found->second);
            if (!ids)
                return;
            DispatchQueue::main().async([weak, ids = *ids] {
                if (auto self = weak.lock())
                    self->storage_->fontCache()->remove(ids);
            });
        });

    // The menus' members.
    collectedDelegate();
    importChooser();
    exportChooser();

    mainWindowController()->content = splitViewController();
    if (auto window = mainWindowController()->window) {
        window->setContentSize(initialWidth, initialHeight);
        window->center();
        // Last, so that a frame saved by an earlier run replaces the centred default.
        window->setFrameAutosaveName(frameAutosaveName);
    }

    // The overview is the root of the navigation stack.
    if (auto root = overviewCoordinator()->controller)
        router()->push(root);
    // Every font, until the sidebar chooses the sources.
    if (auto overview = overviewCoordinator()->overview)
        overview->setTags({Tag::all()}, {});

    const std::string lastSelected = Preferences::shared().string(Preferences::lastSelectedTag());
    sidebarCoordinator()->select({Tag::fromName(lastSelected).value_or(Tag::all())});

    startDragTracking();

    center().post(appReadyNotification, this);
}

void AppCoordinator::startDragTracking()
{
    DragTracker::Services services;
    services.views = factory_->makeDragTrackingViews();
    services.draggedFontIDs = factory_->makeDraggedFontIDsReader();
    services.fontRepo = storage_->fontRepo();
    services.tagStorage = tagStorage_;
    services.prefs = &Preferences::shared();
    dragTracker_ = std::make_unique<DragTracker>(std::move(services));
    // Observers of any sender; the tokens go with the coordinator, before the tracker.
    DragTracker* tracker = dragTracker_.get();
    dragObservers_.push_back(center().addObserver(DragNotifications::dragStarted, nullptr,
                                                  [tracker](const Notification& n) { tracker->dragStarted(n); }));
    dragObservers_.push_back(center().addObserver(DragNotifications::dragStopped, nullptr,
                                                  [tracker](const Notification& n) { tracker->dragStopped(n); }));
    dragObservers_.push_back(center().addObserver(DragNotifications::dragMoved, nullptr,
                                                  [tracker](const Notification& n) { tracker->dragMoved(n); }));
}

Promise<Void> AppCoordinator::synchronize()
{
    Support::logger().info({"Synchronizing..."});
    synchronizing_ = true;
    std::weak_ptr<AppCoordinator> weak = weak_from_this();
    return storageManager_->start().then(
        DispatchQueue::main(),
        [weak](const Void&) {
            Support::logger().info({"Synchronizing done"});
            if (auto self = weak.lock()) {
                self->synchronizing_ = false;
                // The start's own writes have ended: from now on the
                // automatic backup's document is kept ready.
                if (self->preparedBackup_)
                    self->preparedBackup_->start();
            }
        },
        [weak](std::exception_ptr error) {
            auto self = weak.lock();
            if (StorageManager::stoppedByQuit(error)) {
                // The program is on its way out: the next start goes on.
                Support::logger().info({"Synchronizing stopped by the quit"});
                if (self)
                    self->synchronizing_ = false;
                return;
            }
            Support::logger().warning({"Could not bootstrap storage", errorDescription(error)});
            if (!self)
                return;
            self->synchronizing_ = false;
            Alert alert;
            alert.style = Alert::Style::critical;
            alert.messageText = tr("storage.error.title", "Could not synchronize imported locations",
                                   "Alert title when the imported locations could not be synchronized at launch");
            alert.informativeText =
                tr("storage.error.description",
                   "Glyphora couldn't initialize your imported locations. Please restart the app to try again or "
                   "contact support if this issue persists.",
                   "Alert text when the imported locations could not be synchronized at launch");
            self->alerter()->show(alert, std::nullopt, [](AlertResponse) {});
        });
}

std::vector<std::string> AppCoordinator::enabledAutoActivationApps() const
{
    return Preferences::shared().stringArray(Preferences::autoActivation());
}

void AppCoordinator::startActivation()
{
    activator()->monitor()->listen();
    // The desktop has no per-program switch for automatic font activation:
    // there is no system setting to turn off for this program.
    // Pings and activation requests are served whatever is enabled.
    if (auto requests = fontRequests())
        requests->open();
    const auto apps = AutoActivationStorage(Preferences::shared()).enabledApps();
    if (apps.empty())
        return;
    auto manager = autoActivator();
    if (!manager)
        return;
    manager->enable(apps, std::nullopt, {});
}

void AppCoordinator::stopAutoActivation()
{
    activator()->monitor()->stopListening();
    if (fontRequests_ && *fontRequests_)
        (*fontRequests_)->close();
    if (enabledAutoActivationApps().empty())
        return;
    if (auto manager = autoActivator())
        manager->stop();
}

void AppCoordinator::didSynchronize(const std::vector<std::string>& updated)
{
    // Both were built on the main thread before the first synchronisation
    // was queued, and are never replaced.
    std::shared_ptr<Activator> service = activator_;
    std::shared_ptr<Alerting> alerts = alerter_;
    if (service)
        service->monitor()->restoreAfterSync(alerts, service, nullptr);
    std::weak_ptr<AppCoordinator> weak = weak_from_this();
    DispatchQueue::main().async([weak, updated] {
        if (auto self = weak.lock())
            self->storage_->fontCache()->remove(updated);
    });
}

// --- Windows and files

void AppCoordinator::showMainWindow()
{
    if (auto window = mainWindowController()->window)
        window->showWindow();
}

void AppCoordinator::open(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag)
{
    locationFlows()->open(urls, tag);
}

void AppCoordinator::openDropped(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag,
                                 const DropLeftOut& leftOut)
{
    locationFlows()->open(urls, tag, leftOut);
}

std::shared_ptr<LocationFlows> AppCoordinator::locationFlows()
{
    if (!locationFlows_) {
        std::weak_ptr<AppCoordinator> weak = weak_from_this();
        LocationFlows::Members members;
        members.storageManager = storageManager_;
        members.alerter = alerter();
        members.accessor = FileAccessor::shared();
        members.select = [weak](const std::vector<Tag>& tags) {
            if (auto self = weak.lock())
                self->sidebarCoordinator()->select(tags);
        };
        // Called on the storage queue: the dispatch is made there, from values
        // only; its commands resolve the fonts on the action queue.
        members.applyTag = [weak](const Tag& tag, std::vector<std::string> fontIDs) {
            auto self = weak.lock();
            if (!self || !self->activator_)
                return;
            TagDispatch(self->activator_, self->alerter_).applyToIDs(tag, std::move(fontIDs), false);
        };
        members.refreshStore = [weak] {
            if (auto self = weak.lock())
                self->storage_->store()->refresh();
        };
        members.revealer = factory_->makeItemRevealer();
        // The activation service and the alerter are read on the storage queue: built here first.
        activator();
        locationFlows_ = LocationFlows::make(std::move(members));
    }
    return locationFlows_;
}

void AppCoordinator::importDirectory(const std::filesystem::path& url, DirectoryOptions options,
                                     const std::optional<std::string>& name)
{
    locationFlows()->importDirectory(url, options, name);
}

void AppCoordinator::importRemote(const Remote& remote, const std::filesystem::path& url)
{
    locationFlows()->importRemote(remote, url);
}

void AppCoordinator::refreshRemote(const Tag& location)
{
    locationFlows()->refresh(location);
}

bool AppCoordinator::isImported(const Tag& tag)
{
    return tagStorage_->getManagedTag(tag).has_value();
}

void AppCoordinator::importFontBook()
{
    storageManager_->importFontBook().catchError(DispatchQueue::main(), [](std::exception_ptr error) {
        Support::logger().warning({"Could not import system fonts", errorDescription(error)});
    });
    sidebarCoordinator()->select({Tag::fontBook()});
}

void AppCoordinator::setDraggingType(DraggingType type)
{
    locationFlows()->setDraggingType(type);
}

Promise<ImportSummary> AppCoordinator::refresh(const Tag& sourceTag)
{
    return locationFlows()->refresh(sourceTag);
}

void AppCoordinator::importFiles(const std::vector<std::filesystem::path>& files)
{
    importDropHandler()->importDroppedFiles(files, std::nullopt);
}

void AppCoordinator::relocate(const Tag& tag, const std::filesystem::path& to)
{
    locationFlows()->relocate(tag, to);
}

std::optional<std::filesystem::path> AppCoordinator::directoryURL(const Tag& tag)
{
    return locationFlows()->directoryURL(tag);
}

void AppCoordinator::revealInFinder(const Tag& directoryTag)
{
    locationFlows()->revealInFinder(directoryTag);
}

// --- Termination

TerminateReply AppCoordinator::shouldAppTerminate(std::function<void()> terminate)
{
    Support::logger().info({"Termination cleanup..."});
    // A quit during the start ends within two seconds: the start lasts until
    // the library is synchronised and the sidebar has its first tree.
    const bool starting =
        synchronizing_ || (sidebarCoordinator_ && sidebarCoordinator_->isFilling && sidebarCoordinator_->isFilling());
    // The first of the clean-up's end and the fallback answers; the other
    // then does nothing (both run on the main queue).
    auto answered = std::make_shared<bool>(false);
    auto fallback = std::make_shared<DispatchWorkItem>([answered, terminate] {
        if (*answered)
            return;
        *answered = true;
        Support::logger().error({"Termination cleanup took too long"});
        terminate();
    });
    terminationCleanup([answered, fallback, terminate] {
        if (*answered)
            return;
        *answered = true;
        Support::logger().info({"Termination cleanup done"});
        fallback->cancel();
        terminate();
    });
    environment_.mainQueue->asyncAfter(starting ? std::chrono::steady_clock::duration(startTerminationTimeout)
                                                : std::chrono::steady_clock::duration(terminationTimeout),
                                       fallback);
    return TerminateReply::later;
}

void AppCoordinator::terminationCleanup(std::function<void()> done)
{
    center().post(appTerminationCleanupNotification, this);
    // An older library's migration ends between two of its steps, so that
    // the queued writes the quit waits for end at once: the next start runs
    // the rest.
    const bool migrationStopped = storageManager_ && storageManager_->stopMigration();
    // The window goes: what the sidebar still fills for it would only hold up the quit.
    if (sidebarCoordinator_ && sidebarCoordinator_->stopFilling)
        sidebarCoordinator_->stopFilling();
    stopAutoActivation();
    DragStaging::clean();
    try {
        tagStorage_->saveQuickCollection();
    } catch (const std::exception& error) {
        Support::logger().error({"Could not save Quick Collection", error.what()});
    }
    // A library left migrated in part is not backed up: the copy kept before
    // its migration holds it whole, and a backup of it could lack what the
    // remaining steps bring in (and, at 100,000 tags, outlast the quit).
    if (migrationStopped)
        Support::logger().info({"No automatic backup: the library's migration is not finished"});
    if (!environment_.autoBackup || migrationStopped) {
        clearTemporaryActivations(std::move(done));
        return;
    }
    // The backup reads the whole library and writes a file: it runs on a
    // worker while the main queue keeps turning, and the temporary
    // activations are cleared after it has ended, so that it holds the
    // library as the user left it. The quit waits for both (or for the
    // fallback).
    auto self = shared_from_this();
    environment_.runBackup([self, backup = environment_.autoBackup, done = std::move(done)]() mutable {
        try {
            backup();
        } catch (const std::exception& error) {
            if (isOutOfSpace(error))
                Support::logger().warning({"No space for auto backup", error.what()});
            else
                Support::logger().error({"Could not save auto backup", error.what()});
        }
        self->environment_.mainQueue->async(std::make_shared<DispatchWorkItem>(
            [self, done = std::move(done)]() mutable { self->clearTemporaryActivations(std::move(done)); }));
    });
}

void AppCoordinator::clearTemporaryActivations(std::function<void()> done)
{
    if (Preferences::shared().boolValue(Preferences::deactivateTemporaryOnQuit()))
        fontDelegate()->clear(Tag::tempActive(), std::move(done));
    else
        environment_.mainQueue->async(std::make_shared<DispatchWorkItem>(std::move(done)));
}

} // namespace glyphora
