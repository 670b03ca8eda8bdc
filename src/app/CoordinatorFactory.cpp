#include "app/CoordinatorFactory.h"

#include "activation/Registrar.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "integration/ActivatorFactory.h"
#include "integration/PolledAppActivationSource.h"
#include "integration/ScriptInstaller.h"
#include "integration/StoreFontFinder.h"
#include "storage/repos/FontRepo.h"
#include "storage/live/ModelResolver.h"
#include "activation/StoredBookmarkAccessor.h"
#include "locations/Bookmarker.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"

namespace glyphora {

std::shared_ptr<TagStorage> CoordinatorFactory::makeTagStorage(const PersistentStore::Store& store)
{
    return std::make_shared<TagStorage>(store.tagRepo(), store.dirRepo());
}

std::shared_ptr<Activator> CoordinatorFactory::makeActivator()
{
    auto bookmarks = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>());
    auto accessor = std::make_shared<StoredBookmarkAccessor>(std::make_shared<Bookmarker>(), bookmarks);
    return std::make_shared<Activator>(accessor, std::make_shared<Registrar>());
}

SystemAutoActivator::FilesToRegister activationFilesToRegister(std::shared_ptr<Activator> activator)
{
    return [activator](const std::vector<ManagedFont>& fonts) {
        std::vector<std::string> paths;
        if (!activator)
            return paths;
        for (const auto& bookmark : activator->partition(fonts).toRegister)
            paths.push_back(bookmark.path);
        return paths;
    };
}

std::shared_ptr<AutoActivationManager> CoordinatorFactory::makeAutoActivator(
    std::shared_ptr<FontDelegate> fontDelegate, std::shared_ptr<Activator> activator,
    std::shared_ptr<FontRequestService> fontRequests)
{
    SystemAutoActivator::FilesToRegister filesToRegister = activationFilesToRegister(activator);
    // Requests of polled programs reach the manager made below.
    auto managerHolder = std::make_shared<std::weak_ptr<AutoActivationManager>>();
    auto requests = [managerHolder](const std::vector<std::string>& names, const std::string& app) {
        if (auto manager = managerHolder->lock())
            manager->handleRequest(names, app);
    };
    // The finder and the activator's sorting read the same library: one
    // opening of it serves both for each request.
    auto factory = std::make_shared<ActivatorFactory>(std::move(fontRequests), std::move(filesToRegister),
                                                      ScriptInstaller(), std::make_shared<ScriptRunner>(),
                                                      std::move(requests), storeHold());
    FontFinder finder = storeFontFinder();
    std::weak_ptr<FontDelegate> weakDelegate = fontDelegate;
    auto activate = [weakDelegate](const std::vector<ManagedFont>& fonts) {
        if (auto delegate = weakDelegate.lock())
            delegate->apply(Tag::tempActive(), FontsResolvable(ModelResolver().resolvable(fonts)), true, nullptr);
    };
    auto manager = std::make_shared<AutoActivationManager>(factory, std::move(finder), std::move(activate),
                                                           AutoActivationStorage(Preferences::shared()),
                                                           makeDesktopActivationSource());
    *managerHolder = manager;
    return manager;
}

std::shared_ptr<FontRequestService> CoordinatorFactory::makeFontRequestService(FontRequestService::ActivationHandler)
{
    return nullptr;
}

std::shared_ptr<FontDelegate> CoordinatorFactory::makeFontDelegate(std::shared_ptr<MainStorage> storage,
                                                                   std::shared_ptr<Alerting> alerter,
                                                                   std::shared_ptr<Activator> activator)
{
    return std::make_shared<FontDelegate>(std::move(storage), std::move(alerter), std::move(activator));
}

std::shared_ptr<Router> CoordinatorFactory::makeRouter()
{
    return std::make_shared<Router>();
}

std::shared_ptr<MainWindowMember> CoordinatorFactory::makeMainWindowController()
{
    auto controller = std::make_shared<MainWindowMember>();
    controller->window = makeMainWindow();
    return controller;
}

std::shared_ptr<MainViewMember> CoordinatorFactory::makeMainViewController(std::shared_ptr<Router> router)
{
    auto controller = std::make_shared<MainViewMember>();
    controller->router = std::move(router);
    return controller;
}

std::shared_ptr<SplitViewMember> CoordinatorFactory::makeSplitViewController(
    std::shared_ptr<SidebarMember> sidebar, std::shared_ptr<MainViewMember> content)
{
    return std::make_shared<SplitViewMember>(SplitViewMember{std::move(sidebar), std::move(content)});
}

std::shared_ptr<SidebarMember> CoordinatorFactory::makeSidebarCoordinator(std::shared_ptr<MainStorage> storage,
                                                                               std::shared_ptr<FontDelegate> fontDelegate)
{
    auto coordinator = std::make_shared<SidebarMember>();
    coordinator->storage = std::move(storage);
    coordinator->fontDelegate = std::move(fontDelegate);
    return coordinator;
}

std::shared_ptr<OverviewMember> CoordinatorFactory::makeOverviewCoordinator(
    std::shared_ptr<Router> router, std::shared_ptr<MainStorage> storage, std::shared_ptr<FontDelegate> fontDelegate)
{
    return std::make_shared<OverviewMember>(
        OverviewMember{std::move(router), std::move(storage), std::move(fontDelegate), nullptr, nullptr});
}

std::shared_ptr<FontWindowMember> CoordinatorFactory::makeFontWindowMember(AlertWindow window,
                                                                           std::shared_ptr<Alerting> alerter,
                                                                           std::shared_ptr<FontDelegate> fontDelegate)
{
    (void)window;
    return std::make_shared<FontWindowMember>(FontWindowMember{std::move(alerter), std::move(fontDelegate)});
}

std::shared_ptr<AlertingMember> CoordinatorFactory::makeAlertingMember(std::shared_ptr<Alerting> alerter)
{
    return std::make_shared<AlertingMember>(AlertingMember{std::move(alerter)});
}

} // namespace glyphora
