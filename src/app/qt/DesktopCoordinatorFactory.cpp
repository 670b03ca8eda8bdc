#include "app/qt/DesktopCoordinatorFactory.h"
#include "app/qt/BackupRestore.h"
#include "app/qt/FontDelegateDuplicates.h"
#include "app/qt/TellingReveal.h"

#include "app/DelegateFontActions.h"
#include "app/qt/EmptyPasteGuard.h"
#include "app/AppCoordinator.h"
#include "app/qt/DesktopDragTracking.h"
#include "app/qt/MainWindowScript.h"
#include "app/qt/ImportChooser.h"
#include "app/qt/MainViewDrops.h"
#include "app/qt/OverviewRoute.h"
#include "activation/ActionQueue.h"
#include "app/qt/PairingStudioMember.h"
#include "app/StorageServices.h"
#include "import/ImportProgress.h"
#include "import/ProgressManager.h"
#include "foundation/ServiceSettings.h"
#include "remote/RemoteManager.h"
#include "ui/alerts/AlertTexts.h"
#include "detail/FamilyEditor.h"
#include "detail/qt/DetailOpener.h"
#include "families/DuplicateFinder.h"
#include "families/FamilyEditorRepo.h"
#include "families/qt/DuplicateHandler.h"
#include "families/qt/DuplicatesWindow.h"
#include "families/qt/FamilyEditorView.h"
#include "fileops/qt/ExportChooser.h"
#include "fileops/qt/ExportDesktop.h"
#include "fileops/qt/FontDragger.h"
#include "fileops/qt/FontMenuView.h"
#include "integration/qt/ActivationSettingsPane.h"
#include "integration/qt/FontSwitchDrop.h"
#include "platform/facilities/desktop/LoginItem.h"
#include "settings/qt/PreferencesWindowController.h"
#include "support/qt/SitePageOpener.h"
#include "library/TagStorage.h"
#include "search/qt/SearchController.h"
#include "platform/facilities/desktop/qt/FileManagerReveal.h"
#include "support/qt/HelpCenter.h"
#include "remote/RemoteConfigurator.h"
#include "catalogue/qt/RemoteOptionsMenuView.h"
#include "sidebar/qt/TagDragSinkView.h"
#include "sidebar/qt/TagNamingPopovers.h"
#include "ui/theme/ThemeManager.h"
#include "ui/base/FolderNotShown.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "ui/base/qt/UiText.h"
#include "window/MainContentActions.h"
#include "window/MainMenuLayout.h"
#include "window/PreviewChoices.h"
#include "window/qt/MainContentMenus.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainViewController.h"
#include "window/qt/MainWindow.h"
#include "window/qt/OverviewViewFactory.h"
#include "ui/controls/qt/ContainerCountButton.h"
#include "window/qt/ToolsBar.h"
#include "base/dispatch/DispatchQueue.h"
#include "foundation/Preferences.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "storage/ManagedFont.h"
#include "foundation/Localization.h"
#include "library/Container.h"
#include "library/LanguageLocalizer.h"
#include "library/MainStorage.h"
#include "ui/base/qt/QtConversions.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>

namespace glyphora {

namespace {

// An alerter whose sheets go on the window `own` gives while it shows, else
// on the window in front.
std::shared_ptr<Alerting> alerterOnOwnWindow(std::function<QWidget*()> own)
{
    return std::make_shared<Alerter>([own = std::move(own)]() -> QWidget* {
        QWidget* window = own();
        return window && window->isVisible() ? window : QApplication::activeWindow();
    });
}

} // namespace

std::shared_ptr<Alerting> DesktopCoordinatorFactory::makeAlerter(AlertWindow window)
{
    switch (window) {
    case AlertWindow::mainWindow: {
        // The factory outlives the coordinator and so every alerter it made.
        return std::make_shared<Alerter>([this]() -> QWidget* {
            return mainWindow_ ? static_cast<QWidget*>(mainWindow_->widget()) : nullptr;
        });
    }
    case AlertWindow::keyWindow:
        return std::make_shared<Alerter>([] { return QApplication::activeWindow(); });
    // Their alerts are sheets on their own windows, so that a confirmation
    // does not bring the main window up over them; before their window
    // shows, on the active one.
    case AlertWindow::duplicateFinder:
        return alerterOnOwnWindow([this]() -> QWidget* {
            return duplicateFinder_ ? dynamic_cast<QWidget*>(duplicateFinder_->window()) : nullptr;
        });
    case AlertWindow::familyEditor:
        return alerterOnOwnWindow([this]() -> QWidget* {
            return familyEditor_ ? dynamic_cast<QWidget*>(familyEditor_->window()) : nullptr;
        });
    case AlertWindow::pairingStudio:
        return alerterOnOwnWindow([this]() -> QWidget* {
            PairingStudio* studio = pairingStudio();
            return studio ? studio->keyWindow() : nullptr;
        });
    }
    return std::make_shared<Alerter>(nullptr);
}

std::shared_ptr<MainWindowPresenting> DesktopCoordinatorFactory::makeMainWindow()
{
    if (!mainWindow_) {
        // Once for the application, whichever program of it makes a window first.
        if (qApp && !qApp->findChild<EmptyPasteGuard*>())
            qApp->installEventFilter(new EmptyPasteGuard(qApp));
        // A font dropped on a program the switcher drives switches the font
        // of its selected text, when the drag asks for that.
        FontDragger::setExternalSwitch({canSwitchFontsIn, switchFontAfterDrop});
        mainWindow_ = std::make_shared<ShellMainWindow>(makeRouter(), themeManager_);
        mainWindow_->setQuitHandler(quit_);
        debugMenu_ = new DebugMenu(*mainWindow_->widget(), Preferences::shared(), [this] {
            if (debugUI_)
                debugUI_();
        });
        if (themeManager_) {
            std::weak_ptr<ShellMainWindow> weak = mainWindow_;
            themeManager_->subscribe([weak](const DisplayTheme& theme) {
                if (auto window = weak.lock())
                    window->applyTheme(theme);
            });
        }
        // The help that ships with the program and the About window; the
        // website only when a content server gives one (an alert on the
        // window in front says why a page of it could not be opened).
        auto alerts = std::make_shared<Alerter>([] { return QApplication::activeWindow(); });
        helpCenter_ = std::make_unique<HelpCenter>(alerts);
        HelpCenter* help = helpCenter_.get();
        mainWindow_->setCommandHandler(MenuCommand::showHelp, [help] { help->showHelp(); });
        mainWindow_->setCommandHandler(MenuCommand::showAbout, [help] { help->showAbout(); });
        mainWindow_->setCommandHandler(MenuCommand::showWebsite,
                                       [alerts] { openSitePage(SiteLinks::Page::website, alerts); });
        // Offered as the server setting says whenever the Help menu opens.
        if (QAction* website = mainWindow_->menu().itemFor(MenuCommand::showWebsite)) {
            const auto offerWebsite = [website] {
                website->setVisible(!Preferences::shared().string(Preferences::contentServerURL()).empty());
            };
            offerWebsite();
            if (QMenu* helpMenu = mainWindow_->menu().menuWithTag(MenuTags::helpMenu))
                QObject::connect(helpMenu, &QMenu::aboutToShow, website, offerWebsite);
        }
    }
    return mainWindow_;
}

std::shared_ptr<Router> DesktopCoordinatorFactory::makeRouter()
{
    if (!router_)
        router_ = std::make_shared<Router>();
    return router_;
}

namespace {

// The remote location's list, empty after its sync failed, says so and what
// would make the next one work: the setting a build without the catalogue's
// address needs, or what went wrong.
OverviewLoader::EmptyReasons remoteSyncReasons()
{
    OverviewLoader::EmptyReasons reasons;
    reasons.reason = [](const Overview::Source& source) -> std::optional<OverviewMessage> {
        const auto remotes = sharedRemoteManager();
        if (!remotes || source.tags.size() != 1 || source.tags.front().kind() != Tag::Kind::directory)
            return std::nullopt;
        const auto failure = remotes->lastSyncFailure(source.tags.front().id());
        if (!failure)
            return std::nullopt;
        OverviewMessage message;
        message.title = alerttexts::text("sync.error.title");
        const auto missing = missingServiceSettings(OutsideService::remoteCatalogue);
        message.messages = {missing.empty() ? *failure : missingServiceMessage(OutsideService::remoteCatalogue, missing)};
        return message;
    };
    reasons.observe = [](std::function<void()> changed) -> std::shared_ptr<void> {
        const auto remotes = sharedRemoteManager();
        return remotes ? remotes->onSyncStatusChange(std::move(changed)) : nullptr;
    };
    return reasons;
}

// A list that the search leaves empty says so, with what the search holds
// (the typed words, the tokens, the filter bar's filters), and whether the
// source has fonts the search hides or none at all: a search left over from
// before, or one that hides what a drop has just added, is otherwise hard to
// tell from a source without fonts.
std::optional<OverviewMessage> searchEmptyReason(const Overview::Source& source, const ToolbarSearch* search,
                                                 MainStorage& storage)
{
    if (source.filters.empty() && !source.filterMissingGlyphs)
        return std::nullopt;
    const LanguageLocalizer localizer(toUtf8(QLocale().name()));
    std::vector<std::string> parts = search ? search->model().describe(localizer) : std::vector<std::string>{};
    std::string held;
    for (const auto& part : parts)
        held += (held.empty() ? "" : ", ") + part;
    if (held.empty())
        held = glyphora::tr("overview.search.some", "a search", "What holds the list's search when it cannot be named");
    std::string name;
    std::optional<std::size_t> count;
    for (const Tag& tag : source.tags) {
        name += (name.empty() ? "" : ", ") + tag.displayName();
        const std::size_t fonts = storage.makeContainer(tag)->count();
        count = source.tags.size() == 1 ? fonts : std::max(count.value_or(0), fonts);
    }
    OverviewMessage message;
    if (count.value_or(0) == 0) {
        message.title = glyphora::tr("overview.empty.title", "No Fonts", "Shown in place of the font list when its source has no fonts");
        message.messages = {formatLocalized(glyphora::tr("overview.empty.searching", "“%@” has no fonts, and the search holds %@.",
                                               "The list's source is empty while a search is on: its name, then "
                                               "what the search holds"),
                                            {name, held})};
        return message;
    }
    message.title = glyphora::tr("overview.search.empty.title", "No Fonts Match the Search",
                       "Shown in place of the font list when the search hides every font of its source");
    if (source.tags.size() != 1)
        message.messages = {formatLocalized(glyphora::tr("overview.search.empty.message.many",
                                               "No font in “%@” matches %@. Clear the search to see them.",
                                               "Why the list is empty: the sources' names, what the search holds"),
                                            {name, held})};
    else if (*count == 1)
        message.messages = {formatLocalized(glyphora::tr("overview.search.empty.message.one",
                                               "The font in “%@” does not match %@. Clear the search to see it.",
                                               "Why the list is empty: the source's name, what the search holds"),
                                            {name, held})};
    else
        message.messages = {formatLocalized(
            glyphora::tr("overview.search.empty.message", "None of the %@ fonts in “%@” matches %@. Clear the search to see them.",
               "Why the list is empty: the number of the source's fonts, its name, what the search holds"),
            {std::to_string(*count), name, held})};
    return message;
}

// A list whose source a visible import is filling shows the import's
// rotating messages and its progress until it is over.
OverviewLoader::RunningImports runningImports()
{
    OverviewLoader::RunningImports imports;
    imports.reason = [](const Overview::Source& source) -> std::optional<OverviewMessage> {
        std::vector<std::string> tags;
        for (const Tag& tag : source.tags)
            tags.push_back(tag.id());
        const auto running = ImportProgress::combined(sharedProgressManager()->progress(tags));
        if (!running || !running->isVisible)
            return std::nullopt;
        OverviewMessage message;
        message.kind = OverviewMessage::Kind::importing;
        message.messages = running->messages;
        message.progression = running->progression;
        return message;
    };
    imports.observe = [](std::function<void()> changed) -> std::shared_ptr<void> {
        return sharedProgressManager()->notifier().subscribe(
            [changed = std::move(changed)](const Void&) { changed(); });
    };
    return imports;
}

} // namespace

OverviewLoader::EmptyReasons DesktopCoordinatorFactory::emptyReasons(const std::shared_ptr<MainStorage>& storage)
{
    OverviewLoader::EmptyReasons reasons = remoteSyncReasons();
    // The factory outlives the coordinators it makes: the application keeps it.
    reasons.reason = [this, remote = std::move(reasons.reason),
                      weakStorage = std::weak_ptr<MainStorage>(storage)](const Overview::Source& source) {
        if (auto message = remote(source))
            return message;
        auto held = weakStorage.lock();
        return held ? searchEmptyReason(source, search_.get(), *held) : std::nullopt;
    };
    return reasons;
}

std::shared_ptr<OverviewMember> DesktopCoordinatorFactory::makeOverviewCoordinator(
    std::shared_ptr<Router> router, std::shared_ptr<MainStorage> storage, std::shared_ptr<FontDelegate> fontDelegate)
{
    storage_ = storage;
    auto route = std::make_shared<OverviewRoute>(router);
    Preferences& prefs = Preferences::shared();
    std::shared_ptr<Alerting> alerter = fontDelegate ? fontDelegate->alerter() : nullptr;
    // The activation order tells protected system fonts as the registrar does.
    OverviewLoader::SystemFileTest isSystemFile;
    if (fontDelegate && fontDelegate->activator())
        isSystemFile = [registrar = fontDelegate->activator()->registrar()](const std::filesystem::path& file) {
            return registrar->isProtected(file);
        };
    std::shared_ptr<FontActing> fontActions =
        fontDelegate ? std::make_shared<DelegateFontActions>(fontDelegate) : nullptr;
    // Opening a font pushes its detail pane over the overview.
    auto detail = std::make_shared<DetailOpener>(
        DetailOpener::Services{router, storage, fontDelegate, fontActions, &prefs, programDetailTabs()});
    OverviewCoordinator::Services services{
        route,
        storage,
        std::move(alerter),
        std::make_shared<OverviewViewFactory>(prefs, storage),
        detail,
        OverviewLoader::libraryLoaders(storage, OverviewLoader::librarySources(storage, std::move(isSystemFile)),
                                       emptyReasons(storage), runningImports()),
        &prefs,
        fontActions};
    auto overview = OverviewCoordinator::make(std::move(services));
    if (fontDelegate) {
        installDesktopServices(*fontDelegate, makeItemRevealer());
        installFontWindows(fontDelegate);
        installDuplicateFinder(fontDelegate);
    }
    overview->setFontDelegate(fontDelegate);
    route->setOverview(overview);
    overview_ = overview;
    route->show(overview->controller());

    // The toolbar's search filters the overview; its tags are the library's
    // folder and user tags, read afresh each time the suggestions open.
    makeMainWindow();
    // A pinch or Ctrl+wheel over the overview zooms the toolbar's size.
    route->setZoomTarget(&mainWindow_->tools().sliderZoom());
    ToolbarSearch::Services search;
    if (storage && storage->store()) {
        std::shared_ptr<TagStorage> tags = makeTagStorage(*storage->store());
        search.tags = [tags] {
            std::vector<Tag> all = tags->getDirectoryTags();
            std::vector<Tag> user = tags->getUserTags();
            all.insert(all.end(), user.begin(), user.end());
            return all;
        };
    }
    // New filters are shown on the overview: the screens above it go, so
    // that the filtered list is what the user sees. The focus moves to the
    // overview only when the search field does not hold it (typing goes on).
    std::weak_ptr<OverviewCoordinator> filtered = overview;
    std::weak_ptr<Router> filteredRouter = router;
    search.showFilters = [this, filtered, filteredRouter](const SearchModel::Filters& filters) {
        if (auto shown = filtered.lock())
            shown->setFilters(filters);
        auto stack = filteredRouter.lock();
        if (!stack || stack->stack().size() < 2)
            return;
        const bool typing = search_ && search_->controller().searchField().hasFocus();
        stack->pop([](const Routable& route) { return dynamic_cast<const OverviewRoute*>(&route) != nullptr; },
                   !typing);
    };
    search_ = std::make_unique<ToolbarSearch>(mainWindow_->tools(), std::move(search));

    auto made = CoordinatorFactory::makeOverviewCoordinator(std::move(router), std::move(storage),
                                                           std::move(fontDelegate));
    made->controller = route;
    made->overview = std::move(overview);
    return made;
}

void DesktopCoordinatorFactory::installDuplicateFinder(const std::shared_ptr<FontDelegate>& delegate)
{
    if (duplicateFinder_)
        return;
    makeMainWindow();
    std::function<bool(const std::string&)> isProtected;
    if (delegate->activator())
        isProtected = [registrar = delegate->activator()->registrar()](const std::string& path) {
            return registrar->isProtected(path);
        };
    // The font delegate outlives the window's state: the factory keeps both.
    std::weak_ptr<FontDelegate> refusing = delegate;
    auto services = [isProtected, refusing] {
        DuplicateWindowState::Services made;
        made.trashRefusal = [refusing](const std::vector<std::string>& paths) -> std::optional<std::string> {
            auto held = refusing.lock();
            return held ? held->trashRefusal(paths) : std::nullopt;
        };
        made.background = [](std::function<void()> work) { actionQueue().async(std::move(work)); };
        made.main = [](std::function<void()> work) { DispatchQueue::main().async(std::move(work)); };
        made.isProtected = isProtected;
        made.importsDuplicates = [] { return Preferences::shared().boolValue(Preferences::importDuplicates()); };
        made.setImportsDuplicates = [](bool imports) {
            Preferences::shared().set(imports, Preferences::importDuplicates());
        };
        // Copies imported or removed while the window is open show up or go.
        made.observeLibrary = observeStoredFonts;
        return made;
    };
    // The window's removals confirm and report on the window itself: through
    // the font delegate of the coordinator's duplicate finder, whose alerts
    // are the window's.
    std::shared_ptr<FontDelegate> own = delegate;
    if (auto coordinator = coordinator_.lock())
        if (auto member = coordinator->duplicateFinder(); member && member->fontDelegate) {
            own = member->fontDelegate;
            installDesktopServices(*own, makeItemRevealer());
        }
    duplicateFinder_ = std::make_shared<DuplicateFinder>(duplicatesWindowFactory(
        services, std::make_shared<FontDelegateDuplicates>(own), makeItemRevealer()));
    std::weak_ptr<DuplicateFinder> finder = duplicateFinder_;
    if (themeManager_)
        themeManager_->subscribe([finder](const DisplayTheme&) {
            if (auto shown = finder.lock())
                shown->applyTheme();
        });
    mainWindow_->setCommandHandler(MenuCommand::findDuplicates, [finder] {
        if (auto shown = finder.lock())
            shown->showWindow();
    });
}

void DesktopCoordinatorFactory::installPreviewChoices(FontDelegate& delegate)
{
    std::weak_ptr<ShellMainWindow> window = mainWindow_;
    // The font menus' Preview submenu: the main window's sample texts, and
    // "Adjust Preview..." for the window in front (the main window's
    // toolbar, a pairing window's own options).
    delegate.previewEntries = [window]() -> MenuEntries {
        const auto shown = window.lock();
        if (!shown)
            return {};
        PreviewChoices& choices = shown->contentMenus().previewChoices();
        if (auto content = shown->contentMenus().currentDisplayConfig())
            choices.setCurrentContent(content->content);
        return choices.fontMenuEntries(FontCommand::choosePreview);
    };
    delegate.choosePreviewEntry = [window](int choice) {
        if (const auto shown = window.lock())
            shown->contentMenus().previewChoices().performFontMenuChoice(choice);
    };
    delegate.showPreviewOptions = [window] {
        if (const auto shown = window.lock())
            shown->contentMenus().showPreviewOptions();
    };
}

void DesktopCoordinatorFactory::installFontWindows(const std::shared_ptr<FontDelegate>& fonts)
{
    FontDelegate& delegate = *fonts;
    makeMainWindow();
    // A font shows the compare bar with it; none ends comparing.
    std::weak_ptr<ShellMainWindow> window = mainWindow_;
    delegate.compareHandler = [window](std::optional<FontItem> item) {
        const auto shown = window.lock();
        if (!shown)
            return;
        ToolsController& tools = shown->tools().tools();
        if (item)
            tools.showCompareBar(*item);
        else
            tools.stopComparing();
    };

    installPreviewChoices(delegate);

    // One family editor for the menu and the font menus, re-themed with the program.
    if (!familyEditor_) {
        familyEditor_ = std::make_shared<FamilyEditor>(
            familyEditorWindowFactory(std::make_shared<FamilyEditorRepo>(), makeItemRevealer(), fonts));
        std::weak_ptr<FamilyEditor> themed = familyEditor_;
        if (themeManager_)
            themeManager_->subscribe([themed](const DisplayTheme&) {
                if (auto editor = themed.lock())
                    editor->applyTheme();
            });
        mainWindow_->setCommandHandler(MenuCommand::manageFamilies, [themed] {
            Support::logger().info({"Manage families"});
            if (auto editor = themed.lock())
                editor->show({});
        });
    }
    std::weak_ptr<FamilyEditor> editor = familyEditor_;
    delegate.editFamilies = [editor](const std::vector<std::string>& fontIDs) {
        if (auto shown = editor.lock())
            shown->show(fontIDs);
    };
    // "Pair..." puts the fonts into the front pairing window or opens one.
    delegate.pairFonts = [this](const FontPairTarget& target) {
        if (PairingStudio* studio = pairingStudio())
            studio->show(target.fontIDs, target.primaryID, toolbarDisplayConfig());
    };
    delegate.pairLayout = [this](const std::shared_ptr<TextLayoutModel>& layout, const std::vector<std::string>& ids) {
        if (PairingStudio* studio = pairingStudio())
            studio->open(layout, ids);
    };
    delegate.pairCandidates = [this](const std::shared_ptr<TextLayoutModel>& layout, const FontPairTarget& target) {
        if (PairingStudio* studio = pairingStudio())
            studio->showCandidates(layout, target.fontIDs, target.primaryID);
    };
}

std::shared_ptr<FontRequestService>
DesktopCoordinatorFactory::makeFontRequestService(FontRequestService::ActivationHandler onActivate)
{
    return std::make_shared<FontRequestService>(std::move(onActivate), FontRequestServer::Options{});
}

PairingStudio* DesktopCoordinatorFactory::pairingStudio() const
{
    const auto coordinator = coordinator_.lock();
    if (!coordinator)
        return nullptr;
    // The coordinator of this factory builds its pairing member below.
    const auto member = std::static_pointer_cast<PairingStudioMember>(coordinator->pairingStudio());
    return member ? member->studio.get() : nullptr;
}

DisplayConfig DesktopCoordinatorFactory::toolbarDisplayConfig() const
{
    return mainWindow_ ? mainWindow_->tools().tools().displayConfig() : DisplayConfig{};
}

std::shared_ptr<FontWindowMember> DesktopCoordinatorFactory::makeFontWindowMember(
    AlertWindow window, std::shared_ptr<Alerting> alerter, std::shared_ptr<FontDelegate> fontDelegate)
{
    makeMainWindow();
    if (fontDelegate)
        installPreviewChoices(*fontDelegate);
    if (window != AlertWindow::pairingStudio)
        return CoordinatorFactory::makeFontWindowMember(window, std::move(alerter), std::move(fontDelegate));
    auto member = std::make_shared<PairingStudioMember>();
    member->alerter = std::move(alerter);
    member->fontDelegate = fontDelegate;
    PairingStudio::Services services;
    if (auto coordinator = coordinator_.lock())
        services.storage = coordinator->storage();
    services.fontDelegate = std::move(fontDelegate);
    services.themes = themeManager_;
    // The Edit, View and Typography menus of the menu bar act on a pairing
    // window while it is active, and show its settings.
    services.prepareWindow = [this](PairingWindow& window) {
        if (!mainWindow_)
            return;
        for (int tag : {MenuTags::editMenu, MenuTags::viewMenu, MenuTags::typographyMenu})
            if (QMenu* menu = mainWindow_->menu().menuWithTag(tag))
                window.menuBar()->addMenu(menu);
        window.setPreviewColorChooser([this](const ActionSender& sender) {
            if (mainWindow_)
                mainWindow_->contentMenus().showPreviewColors(sender);
        });
        // A font's details from the sidebar's menu open in the main window,
        // over the overview once the screens above it are gone.
        window.setFontDetailsShower([this](const FontDetailTarget& target) {
            if (auto coordinator = coordinator_.lock())
                coordinator->showMainWindow();
            if (!mainWindow_)
                return;
            const auto tab = detailTabNamed(target.tab);
            std::weak_ptr<OverviewCoordinator> overview = overview_;
            mainWindow_->mainView().router().pop(
                [](const Routable& route) { return dynamic_cast<const OverviewRoute*>(&route) != nullptr; }, true,
                [overview, fontID = target.fontID, tab] {
                    if (auto shown = overview.lock())
                        shown->showDetail(fontID, tab);
                });
        });
        mainWindow_->contentMenus().activeWindowDisplayConfig = [this]() -> std::optional<DisplayConfig> {
            PairingStudio* studio = pairingStudio();
            PairingWindow* active = studio ? studio->keyWindow() : nullptr;
            return active ? std::optional(active->model().displayConfig()) : std::nullopt;
        };
    };
    std::weak_ptr<ThemeManager> themes = themeManager_;
    services.currentTheme = [themes] {
        const auto manager = themes.lock();
        return manager ? manager->theme() : DisplayTheme{};
    };
    member->studio = std::make_unique<PairingStudio>(std::move(services), Preferences::shared());
    if (themeManager_) {
        std::weak_ptr<PairingStudioMember> weak = member;
        themeManager_->subscribe([weak](const DisplayTheme& theme) {
            if (auto shown = weak.lock(); shown && shown->studio)
                shown->studio->updateAppearance(theme);
        });
    }
    return member;
}

std::shared_ptr<TagStorage> DesktopCoordinatorFactory::makeTagStorage(const PersistentStore::Store& store)
{
    tagStorage_ = CoordinatorFactory::makeTagStorage(store);
    return tagStorage_;
}

DesktopCoordinatorFactory::DesktopCoordinatorFactory() = default;

DesktopCoordinatorFactory::~DesktopCoordinatorFactory()
{
    if (mainWindow_ && contentAnswers_)
        mainWindow_->contentMenus().actions().setDelegate(nullptr);
}

std::shared_ptr<SidebarMember> DesktopCoordinatorFactory::makeSidebarCoordinator(
    std::shared_ptr<MainStorage> storage, std::shared_ptr<FontDelegate> fontDelegate)
{
    std::weak_ptr<FontDelegate> fonts = fontDelegate;
    auto member = CoordinatorFactory::makeSidebarCoordinator(storage, std::move(fontDelegate));
    makeMainWindow();
    sidebarBridge_ = std::make_shared<SidebarAppBridge>(member);
    auto sidebar = SidebarCoordinator::make(storage, tagStorage_, sidebarBridge_, sidebarBridge_);
    // The toolbar's Quick Collection toggle counts the Quick Collection live
    // and shows it, or goes back, as its sidebar row's shortcut does.
    ToolsBar& tools = mainWindow_->tools();
    tools.quickCollectionToggle()->setContainer(storage->makeContainer(Tag::quickCollection()));
    // The toggle is the main content's Quick Collection action, which asks
    // the coordinator's side to switch the view.
    contentAnswers_ = makeContentAnswers();
    MainContentActions* actions = &mainWindow_->contentMenus().actions();
    actions->setDelegate(contentAnswers_.get());
    tools.onToggleQuickCollection = [actions] {
        ActionSender sender;
        actions->performAction(ViewAction::toggleQuickCollection, sender);
    };
    toolbarDrop_ = ToolbarTagDrop::make(mainWindow_->tools(), std::move(storage), sidebar, sidebarBridge_, fonts);
    sidebar->setAppCommands(sidebarBridge_);
    sidebarBridge_->setFileCommands(fileCommands_);
    sidebarBridge_->onAddFilterTokens = [this](const std::vector<Tag>& tags) {
        if (search_)
            search_->controller().addTagToken(tags);
    };
    sidebarPane_ = new SidebarPane(mainWindow_->sidebarPane(), sidebar);
    QPointer<SidebarPane> pane = sidebarPane_;
    member->isFilling = [pane] { return pane && pane->controller().isFilling(); };
    member->stopFilling = [pane] {
        if (pane)
            pane->controller().stopFilling();
    };
    QPointer<QWidget> sidebarView = &mainWindow_->sidebarPane();
    sidebarBridge_->sidebarHasFocus = [sidebarView] {
        const QWidget* focus = QApplication::focusWidget();
        return sidebarView && focus && sidebarView->isAncestorOf(focus);
    };
    // Files dropped on the new-tag strip stay counted until the tag is named.
    sidebarPane_->controller().popovers()->retainer = sidebarBridge_;
    joinSidebarImports();
    sidebar_ = sidebar;
    if (QAction* source = mainWindow_->menu().itemWithTag(MenuTags::viewMenu, MenuTags::viewSource);
        source && source->menu()) {
        sidebarPane_->controller().installSourceMenu(*source->menu());
        // The slot was a disabled placeholder until the sidebar filled it.
        source->setEnabled(true);
    } else {
        // The sidebar works without it; the View menu only lacks the list of sources.
        Support::logger().error({"Could not init source menu"});
    }

    // The program's own selections (the one restored at start) go through
    // the sidebar, which shows them on its rows and reports them back.
    std::weak_ptr<SidebarCoordinator> weakSidebar = sidebar;
    member->selectInSidebar = [weakSidebar](const std::vector<Tag>& tags) {
        if (auto coordinator = weakSidebar.lock())
            coordinator->select(tags);
    };
    // A selection shown: the overview lists its fonts and the title names them.
    std::weak_ptr<SidebarMember> weak = member;
    member->onSelectionChanged = [this, weak] {
        auto shown = weak.lock();
        if (!shown)
            return;
        // The new source is filtered by what the search field holds, so
        // that the field and the list agree.
        if (auto overview = overview_.lock())
            overview->setTags(shown->selection, search_ ? search_->model().allFilters() : SearchModel::Filters{});
        if (router_)
            router_->notifyDelegate();
    };
    return member;
}

std::shared_ptr<DragTrackingViews> DesktopCoordinatorFactory::makeDragTrackingViews()
{
    makeMainWindow();
    auto tracking = std::make_shared<DesktopDragTracking>(mainWindow_, sidebar_, Preferences::shared());
    // The toolbar's drop target may be made after the tracking, or never.
    tracking->setToolbarSink([this]() -> TagDropSink* {
        TagDragSinkView* view = toolbarDrop_ ? toolbarDrop_->view() : nullptr;
        return view ? &view->sink() : nullptr;
    });
    return tracking;
}

std::function<std::vector<std::string>(std::int64_t session)> DesktopCoordinatorFactory::makeDraggedFontIDsReader()
{
    return [](std::int64_t session) { return FontDragSource::draggedFontIDs(session); };
}

std::shared_ptr<ScriptedWindow> DesktopCoordinatorFactory::makeScriptedWindow()
{
    return std::make_shared<MainWindowScript>(router_, overview_, storage_);
}

std::shared_ptr<ItemRevealing> DesktopCoordinatorFactory::makeItemRevealer()
{
    if (revealer_)
        return revealer_;
    if (!desktopRevealer_)
        desktopRevealer_ = std::make_shared<TellingReveal>(makeAlerter(AlertWindow::keyWindow));
    return desktopRevealer_;
}

void DesktopCoordinatorFactory::joinSidebarImports()
{
    if (!sidebarPane_ || !importChooser_)
        return;
    // The sidebar's copy of the import menu, made fresh for each context menu.
    QPointer<ImportChooser> chooser = importChooser_;
    sidebarPane_->controller().makeImportMenu = [chooser](QWidget* parent) -> QMenu* {
        return chooser ? chooser->makeMenu(/*live*/ false, /*withTags*/ false, parent) : nullptr;
    };
    sidebarPane_->controller().makeLocationOptionsMenu = [chooser](const Tag& location, QWidget* parent) -> QMenu* {
        return chooser ? makeRemoteOptionsMenu(chooser->remoteConfigurator(), location, parent) : nullptr;
    };
}

ImportDraggingType DesktopCoordinatorFactory::importDraggingType(ImportDropHandler::DraggingType type)
{
    using Type = ImportDropHandler::DraggingType;
    switch (type) {
    case Type::files: return ImportDraggingType::files;
    case Type::folder: return ImportDraggingType::folder;
    case Type::folders: return ImportDraggingType::folders;
    case Type::backup: return ImportDraggingType::backup;
    case Type::none: break;
    }
    return ImportDraggingType::none;
}

std::function<void(const std::filesystem::path&)> DesktopCoordinatorFactory::backupRestorer()
{
    if (!restoreBackup_)
        restoreBackup_ = glyphora::makeBackupRestorer(
            [holder = restoreCoordinator_]() -> std::shared_ptr<AppCoordinator> { return holder->lock(); });
    return restoreBackup_;
}

void DesktopCoordinatorFactory::connectSettings(const std::shared_ptr<AppCoordinator>& coordinator)
{
    makeMainWindow();
    std::weak_ptr<AppCoordinator> weakCoordinator = coordinator;
    mainWindow_->setCommandHandler(MenuCommand::showPreferences, [this, weakCoordinator] {
        if (!settingsWindow_) {
            SettingsEnvironment environment;
            environment.prefs = &Preferences::shared();
            environment.themes = themeManager_;
            environment.loginItem = std::make_shared<desktop::LoginItem>();
            QPointer<ImportChooser> chooser = importChooser_;
            const Tag remote = Tag::remoteTags().front();
            // What the settings window asks shows on it, not behind it on the main window.
            auto settingsAlerter = std::make_shared<Alerter>([this]() -> QWidget* { return settingsWindow_; });
            environment.librarySources.toggleFontBook = [chooser, settingsAlerter](LibrarySources::Done done) {
                if (chooser)
                    chooser->toggleFontBook(std::move(done), settingsAlerter);
            };
            environment.librarySources.hasRemoteLocation = [weakCoordinator, remote] {
                auto shown = weakCoordinator.lock();
                return shown && shown->isImported(remote);
            };
            environment.librarySources.addRemoteLocation = [chooser](LibrarySources::Done done) {
                if (chooser)
                    chooser->presentSyncOptions([done = std::move(done)](bool) {
                        if (done)
                            done();
                    });
            };
            environment.librarySources.removeRemoteLocation = [chooser, remote,
                                                               settingsAlerter](LibrarySources::Done done) {
                if (chooser)
                    chooser->removeSource(remote, std::move(done), settingsAlerter);
            };
            environment.restoreBackup = [restore = backupRestorer()](const std::filesystem::path& backup,
                                                                      QWidget*) { restore(backup); };
            environment.revealer = makeItemRevealer();
            std::weak_ptr<AutoActivationEnabling> enabler = weakCoordinator.lock();
            environment.makeActivationPane = [enabler] {
                auto* pane = new ActivationSettingsPane(std::make_shared<ActivationSettingsModel>(enabler));
                // Its list of programs scrolls: room for the programs a designer has.
                pane->setMinimumHeight(600);
                QPointer<ActivationSettingsPane> shown(pane);
                return HostedPane{pane, [shown] {
                                      if (shown)
                                          shown->refresh();
                                  }};
            };
            settingsWindow_ = new PreferencesWindowController(std::move(environment));
        }
        settingsWindow_->showWindow();
    });
}

void DesktopCoordinatorFactory::connectImports(const std::shared_ptr<AppCoordinator>& coordinator)
{
    makeMainWindow();
    QWidget* window = mainWindow_->widget();
    std::weak_ptr<ShellMainWindow> weakWindow = mainWindow_;
    auto resolveWindow = [weakWindow]() -> QWidget* {
        auto shown = weakWindow.lock();
        return shown ? static_cast<QWidget*>(shown->widget()) : nullptr;
    };
    importChooser_ = new ImportChooser(std::weak_ptr<ImportHandler>(coordinator), resolveWindow,
                                       coordinator->alerter(), nullptr, window);
    importChooser_->setBackupRestorer(backupRestorer());
    importChooser_->installFileMenu(mainWindow_->menu());
    // The process's one remote manager, so that a sync started here is known to the storage manager.
    importChooser_->setRemoteConfigurator(std::make_shared<RemoteConfigurator>(
        sharedRemoteManager(), coordinator->alerter(), std::weak_ptr<RemoteImporter>(coordinator)));

    QWidget& content = mainWindow_->mainView();
    drops_ = new MainViewDrops(content, coordinator->importDropHandler());
    std::shared_ptr<LocationFlows> flows = coordinator->locationFlows();
    // What a drag of files would do reads in the title strip, over the screen's title.
    flows->showDraggingType = [weakWindow](DraggingType type) {
        auto shown = weakWindow.lock();
        if (!shown)
            return;
        MainViewController& view = shown->mainView();
        view.isDraggingImport = importDraggingType(type);
        view.router().notifyDelegate();
    };
    QPointer<ImportChooser> chooser = importChooser_;
    flows->askRelocation = [chooser](const Tag& tag) {
        if (chooser)
            chooser->relocate(tag);
    };

    // Exports show their folder panel on the main window.
    auto desktop = [this] {
        QPointer<QWidget> shown = mainWindow_ ? static_cast<QWidget*>(mainWindow_->widget()) : nullptr;
        return exportDesktop(shown, makeItemRevealer());
    };
    fileCommands_ = std::make_shared<DesktopFileCommands>(coordinator, chooser, desktop);
    // The sidebar may be made after this, and takes the commands then.
    if (sidebarBridge_)
        sidebarBridge_->setFileCommands(fileCommands_);
    joinSidebarImports();

    // While a pairing window is active the export acts on its selected blocks' families.
    targetFonts_ = std::make_shared<OverviewTargetFonts>(
        [this] { return overview_.lock(); },
        [this]() -> std::optional<std::vector<ManagedFont>> {
            PairingStudio* studio = pairingStudio();
            PairingWindow* active = studio ? studio->keyWindow() : nullptr;
            return active ? std::optional(active->model().targetFonts()) : std::nullopt;
        });
    exportChooser_ = new ExportChooser(targetFonts_, coordinator->alerter(), desktop(), window);
    exportChooser_->installMenu(mainWindow_->menu().itemWithTag(MenuTags::fileMenu, MenuTags::exportMenu));
}

} // namespace glyphora
